/*
 * Checks how saved connections and their passwords are stored, and how connection strings are
 * taken apart and rebuilt. An entry becomes text through recent_line and comes back through
 * parse_recent_line. Its password is kept apart from its connection string, encrypted by
 * encrypt_password, until recent_conn_string joins the two again. The list test works on the
 * globals recent_count and recent_conns, which read_recent_list has to set up from the settings
 * first.
 */
#include <gtest/gtest.h>

#include <utility>

#include "connect/conn_string.h"
#include "connect/password_crypt.h"
#include "connect/recent_list.h"
#include "connect_fixture.h"
#include "core/encodings.h"
#include "core/settings.h"

namespace vyx {
namespace {

class recent_password : public test::connect_test {};

std::string signon(const std::string& key) {
    return Get_Setting(app_name, "Signon", key, "");
}

TEST_F(recent_password, saved_keys_are_contiguous_and_the_rest_deleted) {
    Save_Setting(app_name, "Options", "NumRecent", "5");
    read_recent_list();
    ASSERT_EQ(recent_count, 5);
    // Slots count from 1 and slot 2 stays empty, so saving has to close the gap: "third" sits in
    // slot 3 but is written as dbs2.
    recent_conns[1].name = "first";
    recent_conns[3].name = "third";
    // Neither key belongs to the two entries in use; if saving only wrote dbs1 and dbs2, these old
    // values would stay behind.
    Save_Setting(app_name, "Signon", "dbs3", "stale;");
    Save_Setting(app_name, "Signon", "dbs5", "stale;");
    save_dbs_list(true);
    EXPECT_EQ(signon("dbs1"), "first;;;;0;;;;N;");
    EXPECT_EQ(signon("dbs2"), "third;;;;0;;;;N;");
    EXPECT_EQ(signon("dbs3"), "");
    EXPECT_EQ(signon("dbs5"), "");

    // The count is held between 1 and 100: "0" rises to 1, "500" drops to 100, and text that is no
    // number also gives 1.
    for (const char* n : {"0", "500", "abc"}) {
        Save_Setting(app_name, "Options", "NumRecent", n);
        read_recent_list();
        EXPECT_EQ(recent_count, std::string(n) == "500" ? 100 : 1) << n;
    }
}

TEST_F(recent_password, every_field_reads_back) {
    recent_conn e;
    e.name = "Sales";
    e.uid = "ann";
    e.pwd = "#abc";
    e.database = "db1";
    e.prompt_mode = 2;
    e.connect_as = "sysdba";
    e.description = "Ann's; main \"db\"";
    e.auto_connect = true;
    recent_conn back = parse_recent_line(recent_line(e));
    EXPECT_EQ(back.name, "Sales");
    EXPECT_EQ(back.uid, "ann");
    EXPECT_EQ(back.pwd, "#abc");
    EXPECT_EQ(back.database, "db1");
    EXPECT_EQ(back.prompt_mode, 2);
    EXPECT_EQ(back.connect_as, "sysdba");
    EXPECT_EQ(back.description, "Ann's  main \"db\"");  // ";" made a blank
    EXPECT_TRUE(back.auto_connect);

    recent_conn d;
    d.name = "Direct";
    // This string holds the separator of the saved line, yet has to come back unchanged; turning
    // ";" into a blank, as in a description, would run its attributes together.
    d.conn_str = "Driver={SQLite3};Database=/tmp/it's;a \"file\".db;";
    d.description = "O'Brien's";
    recent_conn back2 = parse_recent_line(recent_line(d));
    EXPECT_EQ(back2.conn_str, d.conn_str);
    EXPECT_EQ(back2.description, "O'Brien's");
    EXPECT_FALSE(back2.auto_connect);

    EXPECT_FALSE(parse_recent_line("x;;;;1;;;;y;").auto_connect);
    // A line cut short is accepted, and the fields it lacks keep their defaults.
    recent_conn few = parse_recent_line("only;u");
    EXPECT_EQ(few.uid, "u");
    EXPECT_EQ(few.prompt_mode, 0);
    EXPECT_TRUE(parse_recent_line("").name.empty());
}

TEST_F(recent_password, passwords_encrypt_and_decrypt) {
    for (int scheme : {0, 2}) {
        std::string a = encrypt_password("s3cret", scheme);
        std::string b = encrypt_password("s3cret", scheme);
        EXPECT_EQ(a[0], scheme == 0 ? '$' : '#');
        // One marker character and 20 Base64 characters, which carry 15 bytes: the six letters, a
        // NUL, two timer characters and six filler letters.
        EXPECT_EQ(a.size(), 21u);
        EXPECT_EQ(decrypt_password(a), std::optional<std::string>("s3cret"));
        EXPECT_EQ(decrypt_password(b), std::optional<std::string>("s3cret"));
    }
    // Two encryptions of one password differ, also one right after the other.
    EXPECT_NE(encrypt_password("same", 2), encrypt_password("same", 2));

    std::string thirteen = encrypt_password("1234567890123", 2);
    // 13 characters, the NUL and two timer characters make 16 bytes, too long for any filler.
    // Base64 turns them into 24 characters and the marker makes 25.
    EXPECT_EQ(thirteen.size(), 25u);
    EXPECT_EQ(decrypt_password(thirteen), std::optional<std::string>("1234567890123"));
    EXPECT_EQ(decrypt_password(encrypt_password("", 2)), std::optional<std::string>(""));
    EXPECT_EQ(decrypt_password(encrypt_password(std::string("ab\0cd", 5), 2)),
              std::optional<std::string>("ab"));
    // An empty stored value is an empty password and a success, unlike the std::nullopt of a
    // failed decryption.
    EXPECT_EQ(decrypt_password(""), std::optional<std::string>(""));
    std::string long_pwd(100, 'x');
    EXPECT_EQ(decrypt_password(encrypt_password(long_pwd, 2)), long_pwd);
    EXPECT_TRUE(messages().empty());
}

TEST_F(recent_password, the_plain_text_layout_is_kept) {
    // An empty password: NUL, two timer characters and 12 filler letters.
    std::string text = encrypt_password("", 0);
    std::string b64 = text.substr(1);
    // Undoes the rotation of the stored text: its last two characters are the first two of the
    // Base64, so "cdefab" stands for "abcdef".
    b64 = b64.substr(b64.size() - 2) + b64.substr(0, b64.size() - 2);
    std::string err;
    std::string plain = crypt_text(Base64Decode(b64), "5916", err, false);
    ASSERT_EQ(err, "");
    ASSERT_EQ(plain.size(), 15u);
    EXPECT_EQ(plain[0], '\0');
    EXPECT_EQ(plain.substr(3), "plumgravelox");
}

TEST_F(recent_password, the_key_is_the_base_providers) {
    // RC4 with the MD5 of "5916" cut to 40 bits and padded with 88 zero bits
    // (computed with the openssl command, legacy provider).
    std::string err;
    // RC4 keeps the length, so eight letters give eight bytes, or 16 hex digits; marker, filler
    // and Base64 are not added at this level.
    EXPECT_EQ(str_to_hex(crypt_text("password", "5916", err, true)), "EEB0D8264587C5DA");
    EXPECT_EQ(err, "");
}

TEST_F(recent_password, a_failed_decryption_is_a_failure) {
    std::string text = encrypt_password("s3cret", 2);
    // Another user's value: the layout does not check out.
    Save_Setting(app_name, "Options", "MaxWidth", "9999");
    reset_password_crypt();
    EXPECT_EQ(decrypt_password(text), std::nullopt);
    EXPECT_EQ(decrypt_password("#not base64!"), std::nullopt);
    EXPECT_EQ(decrypt_password("ZZqq"), std::nullopt);  // older form, no valid codes
}

TEST_F(recent_password, the_shared_pass_phrase_is_a_setting) {
    std::string text = encrypt_password("pw", 0);
    EXPECT_EQ(get_passphrase(0), "5916");
    set_machine("Settings", "SharedPassPhrase", "other");
    // The new phrase counts at once, without reset_password_crypt. Text encrypted under the old
    // phrase can no longer be read, while new text reads back.
    EXPECT_EQ(get_passphrase(0), "other");
    EXPECT_EQ(decrypt_password(text), std::nullopt);
    EXPECT_EQ(decrypt_password(encrypt_password("pw", 0)), std::optional<std::string>("pw"));
}

TEST_F(recent_password, a_direct_connect_entry_keeps_no_password_in_clear) {
    std::string pwd;
    // Inside braces ";" belongs to the value and "}}" stands for one "}", so {a;b}};c} means
    // a;b};c. Both password attributes are removed, but the first one's value is handed back.
    EXPECT_EQ(strip_password("DSN=x;UID=u;PWD={a;b}};c};Password=z;X=1", pwd), "DSN=x;UID=u;X=1");
    EXPECT_EQ(pwd, "a;b};c");
    // Every spelling of the key that the driver manager reads.
    const std::pair<std::string, std::string> keys[] = {
        {"DSN=x; Pwd = p1 ;X=1", "p1"},
        {"DSN=x;\"Pwd\"=p2;X=1", "p2"},
        {"DSN=x;{PASSWORD}={p;3};X=1", "p;3"},
    };
    for (const auto& [conn, password] : keys) {
        std::string found;
        EXPECT_EQ(strip_password(conn, found), "DSN=x;X=1") << conn;
        EXPECT_EQ(found, password) << conn;
    }
    recent_conn e;
    e.name = "x";
    e.conn_str = "DSN=x;UID=u;";
    // pwd still holds the value stripped above. recent_conn_string has to decrypt it and brace it
    // again, or its ";" would split it into two attributes.
    e.pwd = encrypt_password(pwd, 2);
    recent_conn back = parse_recent_line(recent_line(e));
    EXPECT_EQ(recent_conn_string(back), std::optional<std::string>("DSN=x;UID=u;PWD={a;b}};c};"));
}

TEST_F(recent_password, connection_string_values) {
    EXPECT_EQ(brace_value("plain"), "plain");
    EXPECT_EQ(brace_value("a;b"), "{a;b}");
    EXPECT_EQ(brace_value("x}y"), "{x}}y}");
    EXPECT_EQ(brace_value("k=v"), "{k=v}");
    EXPECT_EQ(conn_str_driver("DSN=a;driver={PostgreSQL Unicode};Driver=SQLite3"), "SQLite3");
    EXPECT_EQ(conn_str_driver("DSN=a"), "");
    EXPECT_EQ(append_attr("DSN=a", "app=b;"), "DSN=a;app=b;");
    EXPECT_EQ(append_attr("DSN=a;", "app=b;"), "DSN=a;app=b;");
    auto attrs = parse_conn_string(" Driver = {A;B} ;PWD={x}}y};UID=u");
    ASSERT_EQ(attrs.size(), 3u);
    EXPECT_EQ(attrs[0].key, "Driver");
    EXPECT_EQ(attrs[0].value, "A;B");
    EXPECT_EQ(attrs[1].value, "x}y");
}

TEST_F(recent_password, typed_credentials_join_a_connection_string_in_braces) {
    struct c {
        const char *conn, *uid, *pwd, *out;
    };
    // A typed user replaces both uid and User, a typed password replaces Password, and the new
    // attributes go to the end. An empty argument leaves its attribute as it was; with both empty
    // the string comes back untouched, without even a closing ";". A typed password gets braces
    // even when it is as plain as "p".
    for (const c& t : {
             c{"Driver={PostgreSQL Unicode};Server=h", "u", "p",
               "Driver={PostgreSQL Unicode};Server=h;UID=u;PWD={p};"},
             c{"DSN=x;uid=old;Password=;User=o2;", "me", "a;b}c=d", "DSN=x;UID=me;PWD={a;b}}c=d};"},
             c{"DSN=x;UID=keep;", "", "pw", "DSN=x;UID=keep;PWD={pw};"},
             c{"DSN=x;UID=u;PWD=own;", "u2", "", "DSN=x;PWD=own;UID=u2;"},
             c{"DSN=x;UID=u;PWD=own", "", "", "DSN=x;UID=u;PWD=own"},
         }) {
        EXPECT_EQ(with_credentials(t.conn, t.uid, t.pwd), t.out) << t.conn;
        // The password is the last attribute only if one was typed; reading it back shows that the
        // braces keep "a;b}c=d" one value.
        if (*t.pwd) {
            EXPECT_EQ(parse_conn_string(with_credentials(t.conn, t.uid, t.pwd)).back().value,
                      t.pwd);
        }
    }
}

// unixODBC's trace masks a password only after "PWD=" spelled so, and only
// up to the value's first ";" or "]".
TEST_F(recent_password, the_driver_manager_gets_the_password_key_as_pwd) {
    struct c {
        const char *conn, *out;
        bool unmaskable;
    };
    // An unbraced value keeps its blanks, as in "PWD= p3 ;", while blanks outside braces are
    // dropped. The flag is true where a password holds ";" or "]", as {a]b} does, since the mask
    // would stop there; {a}}b} has neither.
    for (const c& t : {
             c{"Driver=X;Uid=u;Pwd=p1", "Driver=X;Uid=u;PWD=p1", false},
             c{"Driver=X;pwd=p2;Port=5", "Driver=X;PWD=p2;Port=5", false},
             c{"Driver=X; Password = p3 ;", "Driver=X;PWD= p3 ;", false},
             c{"Driver=X;\"Pwd\"=p4;{PASSWORD}={p;5}", "Driver=X;PWD=p4;PWD={p;5}", true},
             c{"Driver=X;PWD={a]b}", "Driver=X;PWD={a]b}", true},
             c{"Driver=X;PWD={a}}b};Database=d;x", "Driver=X;PWD={a}}b};Database=d;x", false},
             c{"Driver=X;Pwdx=keep;", "Driver=X;Pwdx=keep;", false},
             // Blanks around the braces: unixODBC read " {p;6} " as " {p".
             c{"Driver=X; pwd = {p;6} ;Port=5", "Driver=X;PWD={p;6};Port=5", true},
             c{"Driver=X;PWD= {p7} ", "Driver=X;PWD={p7}", false},
         }) {
        EXPECT_EQ(with_pwd_key(t.conn), t.out) << t.conn;
        EXPECT_EQ(password_unmaskable(t.conn), t.unmaskable) << t.conn;
    }
}

}  // namespace
}  // namespace vyx
