#pragma once

#include <QDir>
#include <QString>

namespace TestSupport {

// The Fabrisca folder inside the temporary home the test main set up.
inline QString catalogueFolder()
{
    return QDir::homePath() + "/Fabrisca";
}

} // namespace TestSupport
