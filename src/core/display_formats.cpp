/*
 * Chooses display text for file times and catalog values, handling two value formats itself and
 * passing other names to the admin hook.
 */
#include "core/display_formats.h"

#include <array>
#include <vector>

#include "core/date_format.h"
#include "core/hooks.h"
#include "core/splitters.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"

namespace vyx {

std::string format_file_time(date_time t) {
    const date_parts d = local_parts(t), today = local_parts(now());
    const bool is_today = d.year == today.year && d.month == today.month && d.day == today.day;
    // "(Today)" is quoted because its "d" and "y" would otherwise be read as format letters.
    return format_date_parts(d, is_today ? "hh:nn \"(Today)\"" : "hh:nn (dd mmm yy)");
}

std::string format_col_value(int dbnum, const std::string& value, const std::string& format) {
    const std::string f = to_lower(format);
    if (f.compare(0, 6, "ifbit(") == 0) {
        std::vector<std::string> args(4);
        // The arguments come from the original format, not the lower-cased copy, so the display
        // texts keep their case.
        split_simple(strip_suffix(format.substr(6), ")"), ",", 3, args, true, true);
        const std::int64_t mask = val_long(args[1]);
        // All mask bits must be set: value 6 passes mask 4, but with mask 5 gives 4 and takes the
        // other text.
        return (val_long(value) & mask) == mask ? args[2] : args[3];
    }
    if (f.compare(0, 5, "fmt80") == 0) {
        std::string out;
        const std::size_t n = char_count(value);
        // Positions count from 1: 170 characters start lines at 1, 81 and 161.
        for (std::size_t i = 1; i <= n; i += 80) {
            if (i > 1) out += "\r\n";
            out += mid_chars(value, i, 80);
        }
        return out;
    }
    return hooks().adm_format ? hooks().adm_format(dbnum, value, format) : value;
}

bool is_table_like(const std::string& code) {
    static const std::array<const char*, 10> codes = {"T", "V", "S",  "Z",  "J",
                                                      "K", "C", "SN", "ST", "NN"};
    for (const char* c : codes)
        if (code == c) return true;
    return false;
}

}  // namespace vyx
