// The simulated board's memory adapter. The board's memory is coherent, so
// a cache flush only checks its arguments.
#include "board.h"
#include "faults.h"
#include "platform/encoderkit.h"

#include <atomic>

namespace {

std::atomic<int> g_opens{0};

int memOpen()
{
    g_opens.fetch_add(1);
    return 0;
}

void memClose()
{
    int n = g_opens.load();
    while (n > 0 && !g_opens.compare_exchange_weak(n, n - 1)) {
    }
}

int memFlushCache(void* addr, int size)
{
    return addr != nullptr && size >= 0 ? 0 : -1;
}

ScMemOpsS g_memOps = {memOpen, memClose, memFlushCache};

} // namespace

extern "C" ScMemOpsS* MemAdapterGetOpsS(void)
{
    if (sim::faultActive(sim::fault::kEncoderMemory)) {
        return nullptr;
    }
    return &g_memOps;
}
