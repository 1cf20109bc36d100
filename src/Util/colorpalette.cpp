/*
 * Holds one table of colours indexed by role and scheme, together with the number of the current
 * scheme, in a single object shared by the whole process. The static methods read and write it
 * through state(). getColor does not consult the current scheme, so a caller passes the scheme it
 * wants.
 */
#include "Util/colorpalette.h"

#include <array>

namespace Util {

namespace {

struct PaletteState
{
    // The first index is the role, the second the scheme; each row below lists default, low and
    // custom in that order.
    std::array<std::array<Vector4D, ColorPalette::SchemeCount>, ColorPalette::RoleCount> table;
    int currentScheme = 0;

    PaletteState()
    {
        const Vector4D black(0, 0, 0, 1), white(1, 1, 1, 1), grid(0.4, 0.4, 0.4, 1),
            substrate(0.4, 0.4, 0.4, 1), substrateOutline(0.6, 0.6, 0.6, 1);
        table[ColorPalette::ObjectColor] = {black, white, Vector4D(1, 0, 0, 1)};
        table[ColorPalette::OutlineColor] = {white, black, white};
        table[ColorPalette::GridColor] = {grid, grid, grid};
        // Background colours have alpha 0, unlike the other roles.
        table[ColorPalette::BackgroundColor] = {Vector4D(0, 0, 0, 0), Vector4D(1, 1, 1, 0),
                                                Vector4D(0, 0, 0, 0)};
        table[ColorPalette::SubstrateObjectColor] = {substrate, substrate, substrate};
        table[ColorPalette::SubstrateOutlineColor] = {substrateOutline, substrateOutline,
                                                      substrateOutline};
        table[ColorPalette::ConsoleBackgroundColor] = {white, black, white};
        table[ColorPalette::ConsoleTextColor] = {black, white, black};
        table[ColorPalette::ObjectTemporaryColor] = {white, black, white};
    }
};

// Built on first use, so its order relative to other start-up work is defined.
PaletteState& state()
{
    static PaletteState palette;
    return palette;
}

// Indexed by role, so the order must follow the Role enum.
const char* const roleNames[ColorPalette::RoleCount] = {"Object Color",
                                                        "Outline Color",
                                                        "Grid Color",
                                                        "Background Color",
                                                        "Substrate Object Color",
                                                        "Substrate Outline Color",
                                                        "Console Background Color",
                                                        "Console Text Color",
                                                        "Object Temporary Color"};

float shifted(float component)
{
    const double c = component;
    return static_cast<float>(c >= 0.7 ? c - 0.7 : c + 0.3);
}

} // namespace

// Both arguments index the table directly: role must be below RoleCount and scheme below
// SchemeCount, and neither may be negative.
Vector4D ColorPalette::getColor(int role, int scheme)
{
    return state().table[role][scheme];
}

int ColorPalette::getCurrentScheme()
{
    return state().currentScheme;
}

void ColorPalette::setCurrentScheme(int scheme)
{
    state().currentScheme = scheme;
}

// Index 2 is the custom scheme; the other two keep their built-in colours.
void ColorPalette::setCustomColor(int role, const Vector4D& color)
{
    state().table[role][2] = color;
}

const char* ColorPalette::getRoleName(int role)
{
    return roleNames[role];
}

// Alpha, the fourth element, is left as it is.
void ColorPalette::highlightColor(float* rgba)
{
    for (int i = 0; i < 3; ++i)
        rgba[i] = shifted(rgba[i]);
}

} // namespace Util
