#include "UI/Console/consoleobserver.h"

#include "UI/consoleinput.h"

namespace Ui {
namespace Console {

ConsoleObserver::ConsoleObserver(ConsoleInput* consoleInput) : consoleInput(consoleInput) {}

void ConsoleObserver::notify()
{
    const std::string message = consoleInput->getMessage();
    // Up to the first zero byte, as the message's C text reads.
    const QString text = QString::fromUtf8(message.c_str());
    if (!text.isEmpty())
        emit messageWritten(text);
}

} // namespace Console
} // namespace Ui
