/*
 * Gives the test program a directory under /tmp and maps device paths into it. A static
 * initialiser creates the directory and exports its path in VORNAK_ROOT before main; the file
 * helpers then go through host(), so they and the board share one tree.
 */
#include "testroot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testroot {
namespace {

std::string makeRoot()
{
    // A child process of a test works on its parent's board.
    const char* inherited = std::getenv(kChildRootVariable);
    // A child returns here before the exit handler is registered, so its exit leaves the parent's
    // directory in place.
    if (inherited != nullptr && *inherited != '\0') {
        ::setenv("VORNAK_ROOT", inherited, 1);
        return inherited;
    }
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/vornak-core-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    if (made == nullptr) {
        std::abort();
    }
    ::setenv("VORNAK_ROOT", made, 1);
    // The exit handler needs its own copy: g_root is complete only after this function returns, so
    // it is destroyed before the handler runs.
    static const std::string keep = made;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(keep, ec);
    });
    return made;
}

// Set before main, so the board sees it on its first call.
const std::string g_root = makeRoot();

} // namespace

const std::string& dir()
{
    return g_root;
}

std::string host(const std::string& devicePath)
{
    // Plain concatenation, so devicePath must start with a slash; the filesystem / operator would
    // drop the root for an absolute path.
    return g_root + devicePath;
}

void writeFile(const std::string& devicePath, const std::string& text)
{
    const std::filesystem::path p(host(devicePath));
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string readFile(const std::string& devicePath)
{
    std::ifstream in(host(devicePath), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool exists(const std::string& devicePath)
{
    return std::filesystem::exists(host(devicePath));
}

void removeFile(const std::string& devicePath)
{
    std::error_code ec;
    std::filesystem::remove_all(host(devicePath), ec);
}

} // namespace testroot
