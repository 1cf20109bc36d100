#pragma once

#include "Util/vector4d.h"

namespace Util {

// ColorPalette: the process-wide colour table of the nine colour roles in
// three schemes (0 default, 1 low, 2 custom). Only the custom scheme changes
// at run time, from the window-colours dialog on the GUI thread.
class ColorPalette
{
public:
    enum Role
    {
        ObjectColor = 0,
        OutlineColor,
        GridColor,
        BackgroundColor,
        SubstrateObjectColor,
        SubstrateOutlineColor,
        ConsoleBackgroundColor,
        ConsoleTextColor,
        ObjectTemporaryColor,
        RoleCount
    };
    static constexpr int SchemeCount = 3;

    static Vector4D getColor(int role, int scheme);
    static int getCurrentScheme();
    static void setCurrentScheme(int scheme);
    static void setCustomColor(int role, const Vector4D& color);
    static const char* getRoleName(int role);

    // Shifts red, green and blue of an RGBA float array to mark a selection.
    static void highlightColor(float* rgba);

    ColorPalette() = delete;
};

} // namespace Util
