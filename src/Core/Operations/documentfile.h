#pragma once

#include <QString>

#include "Core/Operations/operationcontext.h"

namespace Core {
namespace Operations {

class DocumentDialogs;

// The document file of one window: writing the context's document to a
// file and reading a file into it, with the file's materials resolved
// against the material catalogue. Failures are shown through the dialogs
// (when given); reader warnings go to the context's console.

// Saves the document; true when the whole file was written, which also sets
// the document's file name. On failure the file name stays as it was and
// "Error writing to file" is shown.
bool saveDocumentToFile(const QString& path, OperationContext* context, DocumentDialogs* dialogs);

// Reads the file into the document, remembering it as the last file opened.
// On success the document's file name becomes the path and the views are
// told; a file read without some of its objects leaves the document without
// a file name, and the console says so. On failure nothing is added, no file
// name is set and "Error reading from file" is shown with the reason.
bool loadDocumentFromFile(const QString& path, OperationContext* context, DocumentDialogs* dialogs);

// "Fabrisca  " followed by the file name: the title of a window whose
// document was saved or opened.
QString documentWindowTitle(const QString& fileName);

} // namespace Operations
} // namespace Core
