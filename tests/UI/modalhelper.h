#pragma once

// Answers the next modal dialog from inside its own event loop: a timer
// polls for the active modal widget and hands it to the given function,
// which inspects it and closes it. Tests call this just before the code
// that opens the dialog.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

namespace TestSupport {

class ModalAnswer
{
public:
    using Handler = std::function<void(QWidget*)>;

    // Gives up after about thirty seconds, a bound a busy machine stays well
    // inside, so a dialog that never opens leaves handled() false instead of
    // answering some later dialog.
    explicit ModalAnswer(Handler handler) : state(new State)
    {
        state->handler = std::move(handler);
        // The timer lives inside the state, so the plain pointer never dangles.
        State* raw = state.get();
        state->timer.setInterval(20);
        QObject::connect(&state->timer, &QTimer::timeout, [raw]() {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible()) {
                raw->timer.stop();
                raw->handled = true;
                QPointer<QWidget> answered = modal;
                raw->handler(modal);
                // A handler that stopped early (a failed assertion) must not
                // leave the test waiting on its dialog.
                if (answered && answered->isVisible()) {
                    if (QDialog* dialog = qobject_cast<QDialog*>(answered))
                        dialog->reject();
                    else
                        answered->close();
                }
            } else if (++raw->ticks > 1500) {
                raw->timer.stop();
            }
        });
        state->timer.start();
    }
    ~ModalAnswer() { state->timer.stop(); }

    bool handled() const { return state->handled; }

private:
    struct State
    {
        QTimer timer;
        Handler handler;
        bool handled = false;
        int ticks = 0;
    };
    std::unique_ptr<State> state;
};

} // namespace TestSupport
