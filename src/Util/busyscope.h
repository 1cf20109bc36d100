#pragma once

#include <functional>

namespace Util {

// BusyScope: marks work that may take more than a moment (opening a
// document, building a volume) so that the window can show it is working
// instead of looking frozen. The shell installs what to do at the start and
// at the end of the outermost scope; without it a scope does nothing.
class BusyScope
{
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    // Called on the first scope's start and on the last one's end, on the
    // thread that opens the scopes (the window's).
    static void setHandlers(std::function<void()> begin, std::function<void()> end);

private:
    static int depth;
};

} // namespace Util
