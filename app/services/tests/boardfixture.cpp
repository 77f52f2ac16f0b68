/*
 * Gives a test a temporary directory of its own and points the environment variables VORNAK_ROOT
 * and, on request, VORNAK_SIM_BIN at it. Test and tested code then exchange plain files there.
 * useWpaSpy has to run before setSpyAnswer and spyCalls, which use the directory it sets. The
 * environment belongs to the whole process, so fixtures alive at the same time would redirect each
 * other.
 */
#include "boardfixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A file that cannot be opened reads as empty, so events() and spyCalls() give an empty list
// before anything is recorded.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace

BoardFixture::BoardFixture()
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/vornak-services-XXXXXX";
    m_root = ::mkdtemp(tmpl);
    std::filesystem::create_directories(m_root + "/sim");
    std::filesystem::create_directories(m_root + "/tmp");
    ::setenv("VORNAK_ROOT", m_root.c_str(), 1);
    // Copied before useWpaSpy can overwrite it; the flag tells a variable that was unset from one
    // that was empty.
    if (const char* bin = std::getenv("VORNAK_SIM_BIN")) {
        m_hadSimBin = true;
        m_savedSimBin = bin;
    }
}

BoardFixture::~BoardFixture()
{
    if (m_hadSimBin) {
        ::setenv("VORNAK_SIM_BIN", m_savedSimBin.c_str(), 1);
    } else {
        ::unsetenv("VORNAK_SIM_BIN");
    }
    // The overload with an error code reports a failed removal without throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

void BoardFixture::writeSteering(const std::string& name, const std::string& text) const
{
    writeFile(m_root + "/sim/" + name, text);
}

std::string BoardFixture::readSteering(const std::string& name) const
{
    return readFile(m_root + "/sim/" + name);
}

QStringList BoardFixture::events() const
{
    return QString::fromStdString(readSteering("events")).split('\n', Qt::SkipEmptyParts);
}

void BoardFixture::useWpaSpy()
{
    m_spyDir = m_root + "/spybin";
    std::filesystem::create_directories(m_spyDir + "/answers");
    // Each call is logged as one line, such as "[-i][wlan0][get_network][0]". The third argument
    // picks the answer: get_network.once is used first and deleted, then get_network.0, then
    // get_network, and otherwise the script prints OK.
    const std::string script = "#!/bin/sh\n"
                               "dir=\"$(dirname \"$0\")\"\n"
                               "line=\"\"\n"
                               "for a in \"$@\"; do line=\"$line[$a]\"; done\n"
                               "printf '%s\\n' \"$line\" >> \"$dir/calls\"\n"
                               "a=\"$dir/answers/$3\"\n"
                               "if [ -f \"$a.once\" ]; then cat \"$a.once\"; rm \"$a.once\";"
                               " elif [ -f \"$a.$4\" ]; then cat \"$a.$4\";"
                               " elif [ -f \"$a\" ]; then cat \"$a\";"
                               " else printf 'OK\\n'; fi\n";
    writeFile(m_spyDir + "/wpa_cli", script);
    ::chmod((m_spyDir + "/wpa_cli").c_str(), 0755);
    ::setenv("VORNAK_SIM_BIN", m_spyDir.c_str(), 1);
}

void BoardFixture::setSpyAnswer(const std::string& command, const std::string& answer) const
{
    // The command may carry a suffix the script looks for: "scan.once" answers a single call,
    // "get_network.0" only calls with that fourth argument.
    writeFile(m_spyDir + "/answers/" + command, answer);
}

QStringList BoardFixture::spyCalls() const
{
    return QString::fromStdString(readFile(m_spyDir + "/calls")).split('\n', Qt::SkipEmptyParts);
}
