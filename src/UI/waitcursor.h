#pragma once

namespace Ui {

// Shows the wait cursor over every window of the program while a
// Util::BusyScope is open.
void installWaitCursor();

// The normal cursor while the user is asked something in the middle of
// busy work; does nothing outside it.
class NormalCursor
{
public:
    NormalCursor();
    ~NormalCursor();
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;

private:
    bool pushed;
};

} // namespace Ui
