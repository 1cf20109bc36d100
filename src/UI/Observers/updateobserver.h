#pragma once

#include "Util/iobserver.h"

#include <QObject>

namespace Ui {
namespace Observers {

// UpdateObserver: turns an update notification into the updateGL signal,
// which the main window connects to the 3-D view's repaint. The connection
// is direct, so the view repaints inside notify.
class UpdateObserver : public QObject, public Util::IObserver
{
    Q_OBJECT

public:
    explicit UpdateObserver(QObject* parent = nullptr);
    void notify() override;

signals:
    void updateGL();
};

} // namespace Observers
} // namespace Ui
