/*
 * Converts one file into another in memory: check the names, read, transform, write. Writing comes
 * last, so a refusal, a failed read or a failed decode leaves the output as it was.
 */
#include "viewers/file_convert.h"

#include <filesystem>

#include "core/dirs.h"
#include "core/encodings.h"
#include "core/files.h"
#include "core/host.h"
#include "core/text_basics.h"

namespace vyx {

namespace {

std::string status_word(file_conversion kind) {
    switch (kind) {
        case file_conversion::base64_encode:
            return "encoding ";
        case file_conversion::base64_decode:
            return "decoding ";
        default:
            return "converting ";
    }
}

// For messages the user has not seen yet; declining the overwrite and a bad Base64 text return
// theirs without this box.
std::string fail(const std::string& message) {
    msgbox(message);
    return message;
}

}  // namespace

std::string convert_file(file_conversion kind, const std::string& input, const std::string& output,
                         const std::function<void(const std::string&)>& status) {
    // status may be empty, and calling an empty std::function throws.
    auto say = [&status](const std::string& s) {
        if (status) status(s);
    };
    if (input.empty() || output.empty()) return fail("File names are blank");
    if (!fileexists(input)) return fail("File " + input + " does not exist");
    if (fileexists(output) &&
        ask("File " + output + " already exists - do you want to overwrite this?",
            msg_buttons::yes_no, msg_answer::no) != msg_answer::yes)
        return "File " + output + " not replaced";
    say("reading file");
    read_outcome r = read_file(input, 0, false);
    // An aborted read counts as a failure even when ok() is true, so nothing is converted from it.
    if (!r.ok() || r.aborted) return fail("Unable to read file " + input + crlf + r.error);
    say(status_word(kind) + "file");
    std::string out;
    switch (kind) {
        case file_conversion::base64_encode:
            out = Base64Encode(r.text);
            // The size test comes first because out.size() - 2 would wrap round for a shorter
            // text. "QQ==" gains a CR LF; a text that already ends with one is left alone.
            if (out.size() < 2 || out.compare(out.size() - 2, 2, crlf) != 0) out += crlf;
            break;
        case file_conversion::base64_decode: {
            bool ok = false;
            out = Base64Decode(r.text, &ok);
            if (!ok) {
                say("");
                return "Bad Base64 string";
            }
            break;
        }
        case file_conversion::to_ebcdic:
            out = ebcdic_convert(r.text, false);
            break;
        case file_conversion::from_ebcdic:
            out = ebcdic_convert(r.text, true);
            break;
    }
    say("writing file");
    if (std::string err = write_file(output, out, new_file_for::user); !err.empty())
        return fail("Unable to write file " + output + crlf + err);
    say(status_word(kind) + "complete");
    return "";
}

std::string propose_converter_file(const std::string& path, bool plain_chosen) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/data.d/list" stays whole and can give
    // "/data.d/list.enc", while "/data/list.txt" loses its ".txt".
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? path.substr(0, dot)
                                 : path;
    return stem + (plain_chosen ? ".enc" : ".txt");
}

}  // namespace vyx
