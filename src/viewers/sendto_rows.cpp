/*
 * Converts between the rows of the View As editor and the setting text that stores them.
 * sendto_rows reads the current list into rows, sendto_build checks the edited rows and joins them
 * into one string, and sendto_save stores that string and parses it back into the list.
 */
#include "viewers/sendto_rows.h"

#include "core/settings.h"
#include "core/text_basics.h"
#include "sqltext/view_as.h"

namespace vyx {

sendto_check sendto_build(const std::vector<sendto_row>& rows) {
    sendto_check c;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string desc = trim_blanks(rows[i].desc), type = trim_blanks(rows[i].ftype),
                          prog = trim_blanks(rows[i].prog);
        if (desc.empty()) continue;
        // Set before the checks so that each refusal below already names its row; a full pass
        // resets it to -1.
        c.bad_row = static_cast<int>(i);
        if (type.empty()) {
            c.bad_type = true;
            c.message = "A File Type must be entered";
            return c;
        }
        if (desc.find_first_of(",;") != std::string::npos ||
            type.find_first_of(",;") != std::string::npos) {
            // When both fields hold a forbidden character, the file type is the one flagged.
            c.bad_type = type.find_first_of(",;") != std::string::npos;
            c.message = "A Description or File Type may not contain ',' or ';'";
            return c;
        }
        if (prog.find(';') != std::string::npos) {
            c.message = "A Program may not contain ';'";
            return c;
        }
        // A default row "Text", "txt", "edit" becomes "Text,txt+,edit;". A "," may stand in the
        // program because it is the last field.
        c.setting += desc + "," + type + (rows[i].is_default ? "+" : "") + "," + prog + ";";
    }
    c.bad_row = -1;
    return c;
}

std::vector<sendto_row> sendto_rows() {
    std::vector<sendto_row> rows;
    // Entries are numbered from 1, so row 0 of the result is entry 1 of the list.
    for (int i = 1; i <= max_view_as; ++i) {
        const view_as_entry& e = view_as_list[static_cast<std::size_t>(i)];
        rows.push_back({e.desc, e.ftype, e.prog, e.is_default});
    }
    return rows;
}

void sendto_save(const std::string& setting) {
    Save_Setting(app_name, "Options", "FileTypes", setting);
    // The list is rebuilt from the same string that was stored, so the two agree.
    sendto_parse(setting);
}

}  // namespace vyx
