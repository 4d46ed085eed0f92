/*
 * Keeps the user's named parameters: loads them from their file into a shared list, writes the
 * list back, and puts the values into SQL text. A marked value is decrypted and flagged as a
 * password on reading, and the flag makes the next write encrypt and mark it again. Substitution
 * looks only at the list in memory, so the list must be filled first.
 */
#include "exec/user_parms.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

#include "connect/password_crypt.h"
#include "core/encodings.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "exec/text_lines.h"

namespace vyx {
namespace {

const std::string enc_marker = "<vyxenc>";

// A character that can continue a parameter name.
bool name_char(char c) {
    // Bytes from 0x80 up count as part of a name, so "$a" directly followed by a UTF-8 letter such
    // as "é" is not a reference.
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || u >= 0x80;
}

// Every reference (indicator + name at a word end) replaced by the value;
// the search goes on after each inserted value.
std::string replace_refs(const std::string& text, const std::string& ref,
                         const std::string& value) {
    std::string out;
    std::size_t pos = 0;
    for (std::size_t at = text.find(ref); at != std::string::npos; at = text.find(ref, pos)) {
        std::size_t end = at + ref.size();
        bool whole = end >= text.size() || !name_char(text[end]);
        // The reference is copied along with the text before it and, when whole, swapped for the
        // value at the tail of out. With "$a" as 1, "x$a,$ab" becomes "x1,$ab".
        out.append(text, pos, end - pos);
        if (whole) out.replace(out.size() - ref.size(), ref.size(), value);
        pos = end;
    }
    return out + text.substr(pos);
}

}  // namespace

void parms_read() {
    user_parm_count = 0;
    user_parms.assign(1, user_parm{});
    try {
        std::vector<std::string> lines = text_lines(read_file(user_parms_file).text, 1000);
        for (const std::string& raw : lines) {
            std::string line = trim_blanks(raw);
            std::size_t semi = line.find(';');
            user_parm p;
            // Only the first ";" separates, so a value may contain more of them, and a line
            // without one gives a name with an empty value.
            p.name = line.substr(0, semi);
            if (semi != std::string::npos) p.value = line.substr(semi + 1);
            if (p.value.size() >= 2 && p.value.front() == '"' && p.value.back() == '"')
                p.value = p.value.substr(1, p.value.size() - 2);
            if (p.name.empty()) continue;
            if (p.value.compare(0, enc_marker.size(), enc_marker) == 0) {
                // An encrypted value stays a password: the next write
                // encrypts it again.
                std::optional<std::string> plain =
                    decrypt_password(p.value.substr(enc_marker.size()));
                p.value = plain ? *plain : std::string();
                p.pwd = true;
            }
            user_parms.push_back(std::move(p));
            ++user_parm_count;
        }
    } catch (const std::exception& e) {
        report_error("parms_read", e);
    }
}

std::string parms_write() {
    std::string err;
    try {
        std::string text;
        for (int i = 1; i <= user_parm_count && static_cast<size_t>(i) < user_parms.size(); ++i) {
            const user_parm& p = user_parms[static_cast<size_t>(i)];
            std::string value = p.value;
            if (p.pwd) {
                std::string enc = encrypt_password(p.value, 2);
                // Each parameter takes one line of the file, so a line break left in the encrypted
                // text would cut the value short when it is read back.
                value = enc_marker + replace_all(replace_all(enc, "\r", ""), "\n", "");
            }
            text += p.name + ";" + value + "\r\n";
        }
        write_options o;
        o.detect_unicode = true;
        o.whole_text = true;
        o.show_message = true;
        err = write_file(user_parms_file, text, new_file_for::program, o);
    } catch (const std::exception& e) {
        report_error("parms_write", e);
        err = e.what();
    }
    if (err.empty()) user_parms_dirty = false;
    return err;
}

bool user_parms_defined() {
    for (int i = 1; i <= user_parm_count && static_cast<size_t>(i) < user_parms.size(); ++i)
        if (!user_parms[static_cast<size_t>(i)].name.empty()) return true;
    return false;
}

std::string subst_user_parms(const std::string& text) {
    // Any other indicator is set back to "$" in the shared setting itself, not just for this call.
    if (parm_char != ":" && parm_char != "$") parm_char = "$";
    std::vector<const user_parm*> order;
    for (int i = 1; i <= user_parm_count && static_cast<size_t>(i) < user_parms.size(); ++i) {
        const user_parm& p = user_parms[static_cast<size_t>(i)];
        if (p.name.empty()) continue;
        // Whatever text the value goes into, logs and traces hide it.
        if (p.pwd) note_secret(p.value);
        order.push_back(&p);
    }
    // The sort is stable, so names of equal length keep their list order.
    std::stable_sort(order.begin(), order.end(), [](const user_parm* a, const user_parm* b) {
        return a->name.size() > b->name.size();
    });
    std::string out = text;
    if (order.empty()) return out;
    // With $ab as 1 and $c as "$ab", the first pass turns "$c" into "$ab" and the second into 1.
    // The fixed count also ends the work when values refer to each other.
    for (int pass = 0; pass < 2; ++pass)
        for (const user_parm* p : order) out = replace_refs(out, parm_char + p->name, p->value);
    return out;
}

}  // namespace vyx
