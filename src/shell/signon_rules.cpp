/*
 * Decides, without a window, what the sign-on fields show and what a sign-on sends.
 * fields_for_recent hands out a saved password as hidden text plus its encrypted tag and its
 * owner; prepare_signon is the counterpart that decrypts the tag, and only if the owner is the
 * target being signed on to. recent_conns and recent_count are shared: fields_for_source reads
 * them and purge_recent changes them, both starting at index 1. The remaining functions work from
 * their arguments alone.
 */
#include "shell/signon_rules.h"

#include "connect/password_crypt.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"

namespace vyx {

// The order of the prefixes matters: "-.test" drops names beginning with "test", while ".-test"
// wants names beginning with "-test". Since the prefixes are erased from the caller's string, a
// second call with that same string no longer negates.
std::vector<size_t> filter_data_sources(const std::vector<std::string>& names,
                                        const std::vector<std::string>& drivers,
                                        std::string& filtername, std::string& filterdriver) {
    bool negate = false, begins = false;
    if (filtername.compare(0, 1, "-") == 0) {
        negate = true;
        filtername.erase(0, 1);
    }
    if (filtername.compare(0, 1, ".") == 0) {
        begins = true;
        filtername.erase(0, 1);
    }
    if (filterdriver.empty()) filterdriver = "(all)";
    std::vector<size_t> out;
    for (size_t k = 0; k < names.size(); ++k) {
        bool pass = true;
        // A bare "-" is empty by now and lets every name pass, because negation applies only to a
        // real match.
        if (!filtername.empty()) {
            const size_t p = ifind(names[k], filtername);
            pass = begins ? p == 0 : p != std::string::npos;
            if (negate) pass = !pass;
        }
        // A name without a driver at its index counts as having an empty one and passes only under
        // "(all)".
        const std::string& driver = k < drivers.size() ? drivers[k] : std::string();
        if (pass && (filterdriver == "(all)" || filterdriver == driver)) out.push_back(k);
    }
    return out;
}

std::string set_connection_string(const std::string& driver, const std::string& fname,
                                  const std::string& filetype) {
    std::string s = "Driver={" + driver + "};";
    if (fname.empty()) return s;
    // Any other filetype adds nothing, so the result is the driver part alone even though fname
    // was given.
    if (filetype == "A" || filetype == "X")
        s += "DBQ=" + fname + ";";
    else if (filetype == "D" || filetype == "T")
        s += "DefaultDir=" + fname + ";";
    return s;
}

// Position carries the meaning, and the fourth character is inverted: with only no_password and
// show_all true the text is "100000", with everything false "000100".
std::string signon_flags(bool no_password, bool prompted, bool prompt_missing, bool show_all,
                         bool save_password, bool advanced_open) {
    return bool_to_01(no_password) + bool_to_01(prompted) + bool_to_01(prompt_missing) +
           (show_all ? "0" : "1") + bool_to_01(save_password) + bool_to_01(advanced_open);
}

recent_fields fields_for_recent(const recent_conn& e, bool passwords_disabled) {
    recent_fields f;
    f.txtsys = e.name;
    f.txtuid = e.uid;
    f.txtdbs = e.database;
    f.default_db = e.database.empty();
    f.auto_connect = e.auto_connect;
    f.connect_as = e.connect_as;
    // With passwords disabled the entry is treated as if it had none, so save_password and
    // set_no_password stay false too.
    const std::string p = passwords_disabled ? "" : e.pwd;
    f.save_password = !p.empty();
    if (!p.empty()) {
        // The decrypted text only shows whether there is a usable password; it is not put into the
        // fields. If decryption fails the box stays empty, and an entry with a user id gets "No
        // Password" ticked.
        const std::string d = decrypt_password(p).value_or("");
        if (!d.empty()) {
            f.txtpass = pwd_hidden_text;
            f.pass_tag = p;
            f.pass_owner = e.name;
        }
        f.set_no_password = true;
        f.no_password = !e.uid.empty() && d.empty();
    }
    f.prompted = e.prompt_mode == 2;
    f.prompt_missing = e.prompt_mode == 1;
    // The name moves from txtsys to txtname. pass_owner still matches, since prepare_signon
    // compares it with txtname for connection text.
    if (!e.conn_str.empty()) {
        f.txtname = e.name;
        f.txtsys.clear();
        f.lbldirect = "(connection using Direct Connect)";
        f.txtconn = e.conn_str;
    }
    f.configure_enabled = e.conn_str.empty();
    f.needs_advanced = e.conn_str.empty() && (!e.database.empty() || !e.connect_as.empty() ||
                                              (f.set_no_password && f.no_password) ||
                                              e.prompt_mode == 1 || e.prompt_mode == 2);
    return f;
}

// The lowest matching index wins, and the comparison respects case. Entries with connection text
// are passed over even under the same name, as their password belongs to another target.
recent_fields fields_for_source(const std::string& dsn, bool passwords_disabled) {
    for (int j = 1; j <= recent_count && j < static_cast<int>(recent_conns.size()); ++j) {
        const recent_conn& e = recent_conns[static_cast<size_t>(j)];
        if (e.conn_str.empty() && !e.name.empty() && e.name == dsn)
            return fields_for_recent(e, passwords_disabled);
    }
    recent_fields f;
    f.txtsys = dsn;
    return f;
}

namespace {

// Whether the form signs on with its connection text (Direct Connect, or a
// Direct Connect entry of the recent list), under the name in txtname;
// otherwise it signs on to the data source named in txtsys.
bool uses_conn_text(const signon_form& form) {
    return !form.txtconn.empty() && (form.direct_visible || form.recent_visible);
}

}  // namespace

// args is written only at the end, so a returned message leaves it as the caller had it.
std::string prepare_signon(const signon_form& form, int dbnum, do_conn_args& args) {
    std::string name = form.txtsys;
    const std::string conn_text = form.txtconn;
    if (conn_text.empty() && name.empty() && !form.direct_visible) return "Select a Database";
    if (conn_text.empty() && form.direct_visible) return "Select a Driver";
    // The saved password behind the hidden text is this target's own, or
    // nothing was typed.
    const bool own_tag = !form.pass_tag.empty() &&
                         form.pass_owner == (uses_conn_text(form) ? form.txtname : form.txtsys);
    // With a password saved for "SALES" and txtsys changed to "TEST", the hidden text becomes
    // empty here, and unless no_password is set the user id is dropped below as well.
    const std::string typed =
        form.txtpass == pwd_hidden_text && !own_tag ? std::string() : form.txtpass;
    std::string uid = form.txtuid, pwd = typed;
    const std::string database = form.default_db ? "" : form.txtdbs;
    if (own_tag && pwd == pwd_hidden_text) pwd = decrypt_password(form.pass_tag).value_or("");
    // "No Password" keeps the user id and drops the password; an empty box without that tick drops
    // the user id, leaving neither.
    if (form.no_password)
        pwd.clear();
    else if (typed.empty())
        uid.clear();
    if (typed.empty() && ifind(form.driver, "informix") != std::string::npos)
        return "For Informix you must specify a userid and password";
    // 2 and 1 are the same prompt_mode values fields_for_recent reads back; prompted wins when
    // both are set.
    std::int32_t prompt = form.prompted ? 2 : form.prompt_missing ? 1 : 0;
    std::string conn_str;
    if (uses_conn_text(form)) {
        conn_str = conn_text;
        if (prompt == 0) prompt = 1;
        name = form.txtname;
        // Without a name, the driver in braces supplies one: "Driver={SQL Server (x64)};" gives
        // "SQL Server".
        if (name.empty() && conn_str.find('{') != std::string::npos)
            name = trim_blanks(str_before(str_between(conn_str, "{", "}"), "("));
        if (name.empty()) name = "Connection";
    }
    // This reset also discards the status and cancelled callbacks, so the caller must set them
    // afterwards, as signon does.
    args = do_conn_args{};
    args.dbnum = dbnum;
    args.conn_str = conn_str;
    args.dsn = name;
    args.uid = uid;
    args.pwd = pwd;
    args.database = database;
    args.prompt_mode = prompt;
    args.reconnect = false;
    args.save_recent = true;
    args.save_pwd = form.save_password;
    args.connect_as = form.connect_as;
    args.prompt_forced = form.pwd_expired;
    args.driver = form.driver;
    return "";
}

// Only the name is emptied. The slot stays, so the indexes of the other entries don't shift.
int purge_recent(const std::function<std::string(const std::string&)>& driver_of) {
    int n = 0;
    for (int j = 1; j <= recent_count && j < static_cast<int>(recent_conns.size()); ++j) {
        recent_conn& e = recent_conns[static_cast<size_t>(j)];
        if (e.name.empty() || !e.conn_str.empty()) continue;
        if (driver_of(e.name).empty()) {
            e.name.clear();
            ++n;
        }
    }
    return n;
}

}  // namespace vyx
