/*
 * Counts open scopes in depth and runs the begin handler when it leaves 0 and the end handler when
 * it returns there.
 */
#include "Util/busyscope.h"

#include <utility>

namespace Util {

namespace {

// A local static exists from first use, so handlers can be installed during static initialization
// too.
std::function<void()>& beginHandler()
{
    static std::function<void()> handler;
    return handler;
}

std::function<void()>& endHandler()
{
    static std::function<void()> handler;
    return handler;
}

} // namespace

int BusyScope::depth = 0;

BusyScope::BusyScope()
{
    if (depth++ == 0 && beginHandler())
        beginHandler()();
}

BusyScope::~BusyScope()
{
    if (--depth == 0 && endHandler())
        endHandler()();
}

void BusyScope::setHandlers(std::function<void()> begin, std::function<void()> end)
{
    beginHandler() = std::move(begin);
    endHandler() = std::move(end);
}

} // namespace Util
