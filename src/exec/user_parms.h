#pragma once
// User-defined parameters: named values kept from one run to the next in
// the parameters file (user_parms_file, "parms.txt" in the data folder) and
// written into SQL text as the indicator (parm_char: "$" or ":") followed
// by the name. The file holds one "name;value" line per parameter, lines
// separated by CR LF; a password's value is written as "<vyxenc>" and its
// encrypted text, and a value read in that form keeps its password flag.
//
// UI thread only.
#include <string>
#include <vector>

namespace vyx {

struct user_parm {
    std::string name;
    std::string desc;  // from QUERYPARM; not kept in the file
    std::string value;
    bool pwd = false;    // shown masked, stored encrypted
    std::string select;  // a query offering values; not kept in the file
};

// Entries 1 to user_parm_count (element 0 unused).
inline std::vector<user_parm> user_parms;
inline int user_parm_count = 0;
// The list changed since the file was written.
inline bool user_parms_dirty = false;

// Clears the list and loads it from user_parms_file (at most 1000 lines).
void parms_read();
// Writes the whole list to user_parms_file (replacing it only once the new
// file is written) and clears user_parms_dirty. A failure is shown
// ("Unable to write to " + the path and the reason), leaves the old file
// and the flag as they were, and is returned; "" when written.
std::string parms_write();

// The text with every reference to a parameter replaced by its value, in
// two passes (a value may refer to another parameter). A reference is the
// indicator and the name followed by a character that cannot continue a
// name; longer names are replaced first, so "$ab" is never "$a" and "b".
std::string subst_user_parms(const std::string& text);
// True when a parameter is defined, so that subst_user_parms may change a
// text; without one a text runs as it stands.
bool user_parms_defined();

}  // namespace vyx
