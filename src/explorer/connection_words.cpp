/*
 * Turns a driver's connection string into readable lines. The string is split into attributes and
 * each key is looked up in fixed tables: a known short name is written out, the packed switch
 * value is opened into one line per listed switch, and whatever is not recognised passes through
 * as it came. The helpers signal "not known" with an empty result, on which
 * connection_settings_in_words falls back to the original text.
 */
#include "explorer/connection_words.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/text_basics.h"

namespace vyx {
namespace {

// psqlODBC writes its output connection string with two-character names
// for its settings when the string would be long ("A7=100" is Fetch, "CA=d"
// SSL mode disable), and packs its switches into the hexadecimal "CX"
// value: two digits giving the count of switches, then the switch bits.
struct abbreviation {
    std::string_view abbr, name;
};
constexpr abbreviation psqlodbc_names[] = {
    {"A0", "ReadOnly"},
    {"A1", "Protocol"},
    {"A2", "FakeOidIndex"},
    {"A3", "ShowOidColumn"},
    {"A4", "RowVersioning"},
    {"A5", "ShowSystemTables"},
    {"A6", "ConnSettings"},
    {"A7", "Fetch"},
    {"A8", "Socket"},
    {"A9", "UnknownSizes"},
    {"AB", "ExtraOptions"},
    {"B0", "MaxVarcharSize"},
    {"B1", "MaxLongVarcharSize"},
    {"B2", "Debug"},
    {"B3", "CommLog"},
    {"B4", "Optimizer"},
    {"B6", "UseDeclareFetch"},
    {"B7", "TextAsLongVarchar"},
    {"B8", "UnknownsAsLongVarchar"},
    {"B9", "BoolsAsChar"},
    {"BI", "Int8As"},
    {"C0", "Parse"},
    {"C1", "CancelAsFreeStmt"},
    {"C2", "ExtraSysTablePrefixes"},
    {"C3", "DisallowPremature"},
    {"C4", "UpdatableCursors"},
    {"C5", "LFConversion"},
    {"C6", "TrueIsMinus1"},
    {"C7", "ByteaAsLongVarBinary"},
    {"C8", "UseServerSidePrepare"},
    {"C9", "LowerCaseIdentifier"},
    {"CA", "SSLmode"},
    {"D0", "GssAuthUseGSS"},
    {"D1", "KeepaliveTime"},
    {"D2", "KeepaliveInterval"},
    {"D3", "PreferLibpq"},
    {"D4", "XaOpt"},
};

struct switch_bit {
    int bit;
    std::string_view name;
};
// Bits are counted from the lowest. A set bit that has no entry here yields no line.
constexpr switch_bit psqlodbc_switches[] = {
    {0, "LFConversion"},
    {1, "UpdatableCursors"},
    {2, "DisallowPremature"},
    {3, "UniqueIndex"},
    {8, "Optimizer"},
    {10, "CommLog"},
    {11, "Debug"},
    {12, "Parse"},
    {13, "CancelAsFreeStmt"},
    {14, "UseDeclareFetch"},
    {15, "ReadOnly"},
    {16, "TextAsLongVarchar"},
    {17, "UnknownsAsLongVarchar"},
    {18, "BoolsAsChar"},
    {19, "RowVersioning"},
    {20, "ShowSystemTables"},
    {21, "ShowOidColumn"},
    {22, "FakeOidIndex"},
    {23, "TrueIsMinus1"},
    {24, "ByteaAsLongVarBinary"},
    {25, "UseServerSidePrepare"},
    {26, "LowerCaseIdentifier"},
    {27, "GssAuthUseGSS"},
};

// psqlODBC's one-letter SSL modes.
constexpr abbreviation ssl_modes[] = {
    {"d", "disable"}, {"a", "allow"}, {"p", "prefer"}, {"r", "require"}};

// Serves both abbreviation tables. The view returned points at a string literal, so it stays valid
// after the call.
std::string_view word_for(std::string_view key, const auto& table) {
    for (const auto& e : table)
        if (e.abbr == key) return e.name;
    return {};
}

// The switches of a "CX" value, one line each; "" when it is not a
// number of the expected form.
std::string switches_in_words(const std::string& value) {
    // There must be two count digits and at least one digit of bits. The count is checked for its
    // form but not used.
    if (value.size() < 3 || !std::all_of(value.begin(), value.begin() + 2, [](char ch) {
            return std::isxdigit(static_cast<unsigned char>(ch));
        }))
        return "";
    std::uint64_t bits = 0;
    for (char ch : value.substr(2)) {
        const int d = ch >= '0' && ch <= '9'   ? ch - '0'
                      : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                      : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                               : -1;
        // Sixteen digits fill the 64 bits. When any of the top four bits is set, another shift
        // would lose it, so the value is refused; leading zeros do not trigger this.
        if (d < 0 || bits >> 60) return "";
        bits = bits << 4 | static_cast<std::uint64_t>(d);
    }
    std::string out;
    // For "1b2" the bits are 2, so UpdatableCursors gets 1 and the other listed switches get 0.
    for (const switch_bit& s : psqlodbc_switches)
        out += std::string(s.name) + "=" + ((bits >> s.bit) & 1 ? "1" : "0") + "\r\n";
    return out;
}

// The attributes of a connection string, split at ";" outside braces.
std::vector<std::string> attributes(const std::string& conn_str) {
    // Starts with one empty attribute so that out.back() exists for the first character. Empty
    // attributes can result, and the caller skips them.
    std::vector<std::string> out(1);
    bool braced = false;
    for (char ch : conn_str) {
        if (ch == ';' && !braced) {
            out.emplace_back();
            continue;
        }
        // "A={x;y};B=1" gives "A={x;y}" and "B=1"; the braces stay in the text.
        if (ch == '{') braced = true;
        if (ch == '}') braced = false;
        out.back() += ch;
    }
    return out;
}

}  // namespace

std::string connection_settings_in_words(const std::string& conn_str) {
    std::string out;
    for (const std::string& attr : attributes(conn_str)) {
        if (trim(attr).empty()) continue;
        const std::size_t eq = attr.find('=');
        // Keys are compared exactly, so "a7=100" keeps its name. An attribute without "=" is all
        // key.
        const std::string key = eq == std::string::npos ? attr : attr.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : attr.substr(eq + 1);
        if (key == "CX") {
            const std::string words = switches_in_words(value);
            out += words.empty() ? attr + "\r\n" : words;
            continue;
        }
        const std::string_view name = word_for(key, psqlodbc_names);
        if (name.empty()) {
            out += attr + "\r\n";
            continue;
        }
        // The SSL mode's letter is written out as well, so "CA=d" gives "SSLmode=disable"; a value
        // not in the table is kept.
        const std::string_view mode = key == "CA" ? word_for(value, ssl_modes) : "";
        out += std::string(name) + "=" + (mode.empty() ? value : std::string(mode)) + "\r\n";
    }
    // Each piece added above ends in CR LF, and the last one is taken off here.
    if (out.size() >= 2) out.resize(out.size() - 2);
    return out;
}

}  // namespace vyx
