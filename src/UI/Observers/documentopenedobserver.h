#pragma once

#include "Util/iobserver.h"

namespace Ui {
namespace Observers {

// DocumentOpenedObserver: opens the file the open operation chose in a new
// main window of its own, titled with the file's name, and shows it
// maximized. A file that cannot be read leaves the new window empty and
// titled "Fabrisca  ".
class DocumentOpenedObserver : public Util::IObserver
{
public:
    void notify() override;
};

} // namespace Observers
} // namespace Ui
