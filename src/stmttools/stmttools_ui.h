#pragma once
// Wires the statement tools' windows into the interactive program: the
// Run window takes the SQL window's several statements and script files,
// Enter Query Parameters answers the statement pipeline's and the
// QUERYPARM directive's parameter question, and the User-Defined
// Parameters window opens under the name "dbaparameters".
//
// UI thread only; call once the interactive host is in place.
namespace vyx {

void register_stmttools_windows();

}  // namespace vyx
