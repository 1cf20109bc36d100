#pragma once

namespace Ui {

// Builds the process-wide state the program needs before its first window:
// the colour palette, the material and process catalogues (loading their
// files from ~/Fabrisca, or writing the built-in contents), and the fixed
// tables of the simulations. Each piece is a function-local singleton, so
// the order is the order of the calls here, not the linker's.
void initialiseProcessState();

} // namespace Ui
