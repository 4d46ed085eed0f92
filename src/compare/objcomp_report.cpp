// The object compare report: a header, one section per compared object and,
// for all objects of a schema, the summary the caller writes.
#include <exception>

#include "admin/admin_object_model.h"
#include "compare/objcomp.h"
#include "compare/objcomp_text.h"
#include "core/conn_table.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/general.h"
#include "core/names.h"
#include "core/text_basics.h"
#include "core/utf8.h"

namespace vyx {

namespace {

// Text already at or over the width is returned whole, so a long name pushes the column out and is
// not cut.
std::string pad(const std::string& text, std::size_t width) {
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

// A value as the report quotes it: trimmed, on one line, at most 100
// characters, between single quotes.
std::string quoted(std::string v) {
    // Each tab or line break becomes one space before the trim, so breaks at either end of the
    // value disappear and those inside it keep the words apart.
    for (char& c : v)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return "'" + left_chars(trim(v), 100) + "'";
}

// Makes the singular by dropping one final s, so "Keys" gives "key". "alias" is exempt, as it
// would become "alia".
std::string object_word(const admobj* o) {
    std::string w = to_lower(o->title);
    if (w != "alias" && !w.empty() && w.back() == 's') w.pop_back();
    return w;
}

// Drops the leading part of a compare result, up to and including the first record end. A result
// without a record end has nothing to report.
std::string after_first_part(const std::string& result) {
    const std::size_t cut = result.find(objcomp_text::rec_end);
    return cut == std::string::npos ? std::string() : result.substr(cut + 1);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += (out.empty() ? "" : crlf) + l;
    return out;
}

}  // namespace

// Text is only gathered in memory, with a line end after each piece; save puts it in the file.
// Nothing is tested here, so text is gathered even when no path is set.
void objcomp_report::write(const std::string& text) {
    text_ += text + crlf;
}

void objcomp_report::header(const std::vector<admobj*>& list, const std::string& filter,
                            const std::string& comparing, const std::string& to, int dbnum1,
                            int dbnum2, bool schema_mode) {
    // An empty path means no report is wanted, and the first list entry must be present because
    // its title names the kind of object.
    if (path_.empty() || list.empty() || !list[0]) return;
    const admobj* main = list[0];
    write((schema_mode ? std::string("Schema") : main->title) +
          " comparison report (run at: " + format_date_time(now()) + ")");
    std::string related;
    // Entry 0 is the main object, so the related kinds start at 1. Null entries are passed over.
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i])
            related += (related.empty() ? "" : ", ") + change_case(adm_plural(list[i]->title), 3);
    // The remark introduces the names schema1 and schema2, which the "not present" lines of
    // section use. The second line gets the same remark with its 1 turned into 2.
    const std::string remark = schema_mode ? " (this is referred to as schema1)" : "";
    std::string lines = "Comparing: " + comparing + " in database " + conn_name_of(dbnum1) +
                        remark + crlf + "To:        " + to + " in database " +
                        conn_name_of(dbnum2) + (schema_mode ? replace_all(remark, "1", "2") : "") +
                        crlf + "Objects:   " + change_case(adm_plural(main->title), 3) +
                        (related.empty() ? "" : " (plus related " + related + ")");
    if (!filter.empty()) lines += crlf + "Filter:    " + filter;
    write(lines);
    write(
        "Note: this report is best viewed using a non-proportional font such as Courier New or "
        "Fixedsys");
    write(std::string(50, '='));
}

// Writes the result of one compared pair from the state and result texts the compare left in the
// listed objects, so it has to run before those objects are used for the next name. An empty name
// stands for the side where the object is missing.
void objcomp_report::section(const std::vector<admobj*>& list, const std::string& name1,
                             const std::string& name2) {
    if (path_.empty() || list.empty() || !list[0]) return;
    try {
        const admobj* main = list[0];
        const std::string t = main->title + " ";
        // In detail mode the difference lines start at column 20, where the counts begin after
        // their padded label. Otherwise they start under the object name: the title "Table" plus
        // its space gives 6.
        const std::string indent(detail_ ? 20 : t.size(), ' ');
        const std::string n1 = detail_ ? name1 : pad(name1, 30);
        // This case returns before any compare result is looked at, as a name found on one side
        // only has no pair of values to show.
        if (name1.empty() || name2.empty()) {
            write(name2.empty()
                      ? t + n1 + " is not present in schema2"
                      : t + (detail_ ? name2 : pad(name2, 30)) + " is not present in schema1");
            if (detail_) write(std::string(50, '-'));
            return;
        }
        // One difference in the main object or a related kind outweighs an unfinished compare.
        // States "1" and "0" make the pair different, "1" and empty make it not compared in full,
        // and "1" and "2" leave it the same.
        bool differs = false, incomplete = false;
        for (const admobj* o : list) {
            if (!o) continue;
            differs = differs || o->Compare_OK == "0";
            incomplete = incomplete || o->Compare_OK.empty();
        }
        const std::string tail = detail_ ? "" : " - details follow";
        if (differs) {
            write(t + n1 + " is different from " + name2 + tail);
        } else if (incomplete) {
            write(t + n1 + " was not compared in full with " + name2 + tail);
        } else {
            // With diffs on, an equal pair leaves no trace in the report. Without detail it gets
            // this one line and no counts.
            if (diffs_) return;
            write(t + n1 + " is the same as " + name2);
            if (!detail_) return;
        }
        for (const admobj* o : list) {
            if (!o) continue;
            const std::string rest = after_first_part(o->Compare_Result);
            std::vector<std::string> lines;
            int compared = 0, different = 0;
            // The caption decides how the result is read. The main object's result is a plain run
            // of parameter entries, while a related kind's result is a run of records, each with
            // its own entries inside.
            if (o->Caption == main->Caption) {
                for (const std::string& e : objcomp_pieces(rest, objcomp_text::entry_end)) {
                    // Field 0 is the parameter name, 1 and 2 are the two values and 4 is the
                    // status. An entry without a status is not counted as compared.
                    const auto f = objcomp_fields(e, objcomp_text::value_end, 5);
                    if (f[4].empty()) continue;
                    ++compared;
                    if (f[4] != objcomp_status::notok) continue;
                    ++different;
                    lines.push_back(indent + f[0] + " is different. Value1=" + quoted(f[1]) +
                                    " Value2=" + quoted(f[2]));
                }
                if (detail_)
                    write(pad(t + "details: ", 20) + std::to_string(compared) +
                          " parms compared, " + std::to_string(different) + " different");
            } else {
                const std::string word = object_word(o);
                for (const std::string& r : objcomp_pieces(rest, objcomp_text::rec_end)) {
                    const auto f = objcomp_fields(r, objcomp_text::field_sep, 5);
                    // An object found only on the second side has no first name, so its second
                    // name identifies it.
                    const std::string& who = f[2].empty() ? f[3] : f[2];
                    // This test must come before the one for empty entries: records of objects
                    // that were not compared carry no entries and would otherwise be dropped
                    // silently.
                    if (f[0] == objcomp_status::notcomp) {
                        lines.push_back(indent + word + " " + who + " was not compared");
                        continue;
                    }
                    if (f[4].empty()) continue;
                    if (!f[0].empty()) ++compared;
                    if (f[0] != objcomp_status::notok) continue;
                    ++different;
                    // For an object without a partner the note itself ends the sentence: "Not in
                    // index2" gives "index X is not in index2". Its entries are left out, since
                    // the values would be set against nothing.
                    if (to_lower(f[1]).rfind("not in", 0) == 0) {
                        lines.push_back(indent + word + " " + who + " is " + to_lower(f[1]));
                        continue;
                    }
                    std::string line = indent + word + " " + f[2] + " is different - ";
                    for (const std::string& e : objcomp_pieces(f[4], objcomp_text::entry_end)) {
                        const auto v = objcomp_fields(e, objcomp_text::value_end, 5);
                        // Entries that agree are left out, so the line names just the parameters
                        // that differ, with both values.
                        if (v[4] == objcomp_status::notok)
                            line += " " + v[0] + " (val1=" + quoted(v[1]) +
                                    ",val2=" + quoted(v[2]) + ")";
                    }
                    lines.push_back(line);
                }
                // A kind that was never reached has no records to explain its empty state, so one
                // general line stands in for them.
                if (o->Compare_OK.empty() && lines.empty())
                    lines.push_back(indent + word + "s were not compared");
                if (detail_)
                    write(pad(word + ": ", 20) + std::to_string(compared) + " compared, " +
                          std::to_string(different) + " different");
            }
            // The lines were held back until here because the counts written above them are known
            // only after the whole result has been read.
            if (!lines.empty()) write(joined(lines));
        }
        if (detail_) write(std::string(50, '-'));
    } catch (const std::exception& e) {
        report_error("adm_compare_do_report", e);
    }
}

// Without a path nothing is written and an empty string is returned; otherwise the caller gets the
// answer of write_file.
std::string objcomp_report::save() const {
    if (path_.empty()) return "";
    return write_file(path_, text_, new_file_for::user);
}

}  // namespace vyx
