#pragma once
// The SQLSTATE codes that the run window treats as success (Options/
// ErrCodes), edited in the Error Codes dialog.
//
// UI thread only.
#include <string>

namespace vyx {

// Comma-separated, upper case, without blanks ("23000,S0002").
inline std::string err_codes;
// err_codes has been read from the settings in this run.
inline bool err_codes_loaded = false;

// Reads Options/ErrCodes into err_codes once per run.
void load_err_codes();
// The typed text as stored: every blank removed, upper case.
std::string normalise_err_codes(const std::string& typed);
// Stores the typed text in err_codes and Options/ErrCodes.
void save_err_codes(const std::string& typed);

}  // namespace vyx
