#pragma once
// Printing an editor's text on the printer the print dialog set up. Its
// Print to File, a PDF file, is written as every output the user names is
// (core/output_guard.h): beside the file and put in its place when whole,
// so that a refused or failed printout leaves an old file as it was and
// says why.
//
// UI thread only.
#include <string>

class QsciPrinter;
class QsciScintillaBase;

namespace vyx {

// Prints the editor's text on printer: "" or why it was not printed ("PDF
// file <path> cannot be written: " and the reason for a file).
std::string print_editor(QsciPrinter& printer, QsciScintillaBase& editor);

}  // namespace vyx
