#pragma once

#include "Util/iobserver.h"

#include <QObject>
#include <QString>

class ConsoleInput;

namespace Ui {
namespace Console {

// ConsoleObserver: carries each message printed through the console input
// to the console window as a QString (the message is UTF-8 text).
class ConsoleObserver : public QObject, public Util::IObserver
{
    Q_OBJECT

public:
    explicit ConsoleObserver(ConsoleInput* consoleInput);
    void notify() override;

signals:
    void messageWritten(QString message);

private:
    ConsoleInput* consoleInput;
};

} // namespace Console
} // namespace Ui
