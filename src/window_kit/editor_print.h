#pragma once
// Printing on the printer the print dialog set up. Its Print to File, a PDF
// file, is written as every output the user names is (core/output_guard.h):
// beside the file and put in its place when whole, so that a refused or
// failed printout leaves an old file as it was and says why.
//
// UI thread only.
#include <functional>
#include <string>

class QPrinter;
class QsciPrinter;
class QsciScintillaBase;

namespace vyx {

// Runs print, which prints on printer and answers "" or why it did not.
// Where printer prints to a PDF file, print is handed the printer set to
// write the new file beside it, which is put in the file's place once
// print has answered "" and removed otherwise; the printer's file name is
// its own again afterwards. "" or why not ("PDF file <path> cannot be
// written: " and the reason for a file).
std::string print_beside_file(QPrinter& printer, const std::function<std::string()>& print);

// Prints the editor's text on printer: "" or why it was not printed ("PDF
// file <path> cannot be written: " and the reason for a file).
std::string print_editor(QsciPrinter& printer, QsciScintillaBase& editor);

}  // namespace vyx
