#pragma once

#include <QDialog>

#include <array>
#include <vector>

namespace Ui {
class ViewPropertiesBase;

// ViewProperties: the view's camera values, zoom and lamps typed in by
// number instead of dragged. Tab 0 holds the axis position, the rotation
// angles, the screen position and the zoom (shown as a percentage of the
// view's zoom factor), tab 1 the lamps, one at a time, with their radius,
// two angles and enabled flag. The dialog edits a copy of the lamps and
// knows nothing of the view: the main window fills it and writes it back.
// The view has room for eight lamps, so Add Lamp stops at eight.
class ViewProperties : public QDialog
{
    Q_OBJECT

public:
    static constexpr unsigned maximumLampCount = 8;

    // A current lamp above the count starts at lamp 1.
    ViewProperties(QWidget* parent, unsigned lampCount, unsigned currentLamp, unsigned tabIndex);
    ~ViewProperties() override;

    void setViewPosition(const std::vector<float>& position);
    std::vector<float> getViewPosition() const;
    void setAxisPosition(const std::vector<float>& position);
    std::vector<float> getAxisPosition() const;
    // Degrees.
    void setRotation(const std::vector<float>& angles);
    std::vector<float> getRotation() const;
    // The view's scale (the reciprocal of its zoom factor), shown as 100 /
    // scale percent.
    void setZoom(float scale);
    double getZoom() const;

    // Angles in radians; ignored for a lamp outside 1 to the lamp count.
    void setLamp(unsigned lamp, float radius, float theta, float phi, bool enabled);
    unsigned getLampCount() const { return lampCount; }
    unsigned getCurrentLamp() const { return currentLamp; }
    // 0 or false for a lamp outside 1 to the lamp count.
    float getLampRadius(unsigned lamp) const;
    float getLampTheta(unsigned lamp) const;
    float getLampPhi(unsigned lamp) const;
    bool isLampEnabled(unsigned lamp) const;

public slots:
    void lampchanged(int indexlamp);
    void addLamp();
    void deleteLamp();
    void radiusChanged(double value);
    void angletetaChanged(double value);
    void anglefiChanged(double value);
    void visibleChanged(bool value);

private:
    bool inSet(unsigned lamp) const { return lamp >= 1 && lamp <= lampCount; }
    void showCurrentLamp();
    void appendLamp(bool enabled);

    unsigned currentLamp;
    unsigned lampCount;
    ViewPropertiesBase* form;
    // Per lamp: radius, theta, phi (radians).
    std::vector<std::array<float, 3>> lampRecords;
    std::vector<bool> lampEnabled;
};

} // namespace Ui
