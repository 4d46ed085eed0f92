/*
 * Checks the conversions of core/encodings.h by exact expected output: Base64, EBCDIC, hex, tags,
 * colours and the masking of passwords. Decoding reports failure in two ways, through the caller's
 * flag and through messages that the fixture's host_ collects, and both are checked. The masking
 * tests build on each other: first fixed rows for mask_password, then its agreement with
 * mask_password_keys followed by mask_secrets, then secrets registered through note_secret, which
 * have to be noted before the text is masked.
 */
#include <gtest/gtest.h>

#include "core/encodings.h"
#include "helpers_fixture.h"

namespace vyx {
namespace {

class encodings : public test::helpers_test {};

TEST_F(encodings, base64_encoding_lines_and_padding) {
    EXPECT_EQ(Base64Encode("abc"), "YWJj");
    EXPECT_EQ(Base64Encode("ab"), "YWI=");
    EXPECT_EQ(Base64Encode("a"), "YQ==");
    EXPECT_EQ(Base64Encode(""), "");

    // 57 bytes are 19 groups of three, so 76 characters; a full line gets its CRLF even when
    // nothing follows, giving 78.
    const std::string b57 = Base64Encode(std::string(57, 'x'));
    EXPECT_EQ(b57.size(), 78u);
    EXPECT_EQ(b57.substr(76), "\r\n");
    // 18 whole groups and two bytes left over still fill 76 characters, the last of them padding.
    const std::string b56 = Base64Encode(std::string(56, 'x'));
    EXPECT_EQ(b56.size(), 78u);
    EXPECT_EQ(b56[75], '=');
    EXPECT_EQ(b56.substr(76), "\r\n");
    // The 58th byte starts a second line, and that short line ends without a CRLF.
    const std::string b58 = Base64Encode(std::string(58, 'x'));
    EXPECT_EQ(b58.substr(76, 2), "\r\n");
    EXPECT_EQ(b58.substr(78), "eA==");

    // The explicit length is needed: the text starts with a NUL, which would otherwise end it at
    // once.
    const std::string bytes("\x00\xFF\x10\x80", 4);
    bool ok = false;
    EXPECT_EQ(Base64Decode(Base64Encode(bytes), &ok), bytes);
    EXPECT_TRUE(ok);
}

TEST_F(encodings, base64_decoding_and_its_failures) {
    EXPECT_EQ(Base64Decode("YWJj"), "abc");
    EXPECT_EQ(Base64Decode("YW Jj"), "abc");
    EXPECT_EQ(Base64Decode("YW\nJj\r\n"), "abc");  // LF-only lines as written on Linux
    EXPECT_TRUE(host_.messages().empty());

    // Starts true, so that only a failing decode can turn it false.
    bool ok = true;
    // Three characters are no whole group of four; the result is empty, not the bytes decoded so
    // far.
    EXPECT_EQ(Base64Decode("YWJ", &ok), "");
    EXPECT_FALSE(ok);
    EXPECT_EQ(Base64Decode("YW*j", &ok), "");
    EXPECT_FALSE(ok);
    ASSERT_EQ(host_.messages().size(), 2u);
    EXPECT_EQ(host_.messages()[0], "Bad Base64 string");
    EXPECT_EQ(host_.messages()[1], "Base64Decode Bad character In Base64 string - *");
}

TEST_F(encodings, ebcdic_tables_and_guess) {
    EXPECT_EQ(ebcdic_convert("A", false), "\xC1");
    EXPECT_EQ(ebcdic_convert("\xC1", true), "A");
    // Each pair is an ASCII code and the EBCDIC byte it must become.
    const std::pair<unsigned, unsigned> telling[] = {
        {0x0A, 0x25}, {0x20, 0x40}, {0x21, 0x5A}, {0x5B, 0xAD}, {0x5D, 0xBD}, {0x5E, 0x5F},
        {0x7C, 0x4F}, {0x7E, 0xA1}, {0x80, 0x20}, {0x85, 0x15}, {0x9F, 0xE1}, {0xFF, 0xFF}};
    for (const auto& [ascii, ebcdic] : telling) {
        const std::string a(1, static_cast<char>(ascii));
        // Without the cast a signed char such as 0xE1 would turn negative and compare as a huge
        // unsigned number.
        EXPECT_EQ(static_cast<unsigned char>(ebcdic_convert(a, false)[0]), ebcdic) << ascii;
    }
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    const std::string ascii_part = all.substr(0, 128);
    EXPECT_EQ(ebcdic_convert(ebcdic_convert(ascii_part, false), true), ascii_part);
    // Back from EBCDIC every byte has exactly one meaning.
    std::string back = ebcdic_convert(all, true);
    // Sorting removes the order but keeps duplicates, so two bytes with the same meaning would
    // show as a difference.
    std::sort(back.begin(), back.end());
    std::string sorted = all;
    // Needed although the bytes were added in ascending order: where char is signed, 0x80 to 0xFF
    // sort before 0x00.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(back, sorted);

    EXPECT_TRUE(is_ebcdic("\xC1\xC2\x40", 3));
    EXPECT_FALSE(is_ebcdic("AB ", 3));
    // The length decides, not the text: zero bytes are no EBCDIC.
    EXPECT_FALSE(is_ebcdic("\xC1", 0));
}

TEST_F(encodings, hex_tags_and_colours) {
    EXPECT_EQ(str_to_hex("\t"), "09");
    // The literal is split because "a" is a hex digit and would join the escape before it.
    EXPECT_EQ(str_to_hex("\xFF"
                         "a"),
              "FF61");
    EXPECT_EQ(str_to_hex(""), "");
    EXPECT_EQ(hex_to_str("4142"), "AB");
    // A last digit without a partner is dropped: "41" gives A and the "4" is ignored.
    EXPECT_EQ(hex_to_str("414"), "A");
    EXPECT_EQ(ansi_code_text("A"), "65");
    EXPECT_EQ(ansi_code_text(""), "0");

    const std::string expanded = "a,b\r\nc";
    EXPECT_EQ(expand_tags("a<c>b<cr>c"), expanded);
    EXPECT_EQ(encode_tags(expanded), "a<c>b<cr>c");
    EXPECT_EQ(expand_tags("<crt>x<cb>y<b><s><t><dquote>"), "\r\n\tx, y ;\t\"");
    // Tags side by side or inside other brackets, texts that only look
    // like tags, and a "<" at the end.
    EXPECT_EQ(expand_tags("<<c>><c><c>x<q><cr"), "<,>,,x<q><cr");
    EXPECT_EQ(expand_tags("a < b <"), "a < b <");
    EXPECT_EQ(encode_tags("x;\t\"y\""), "x<s><t><dquote>y<dquote>");

    // Red is the lowest byte of the number and blue the third, while the HTML text puts red first;
    // 15 is padded to 0F.
    EXPECT_EQ(colour_to_html(255), "FF0000");
    EXPECT_EQ(colour_to_html(15), "0F0000");
    EXPECT_EQ(colour_to_html(0xFF0000), "0000FF");
}

TEST_F(encodings, mask_password_hides_every_password_attribute) {
    struct row {
        std::string text, delimiter, expected;
    };
    // The mask is six asterisks whatever the value's length. A delimiter inside braces or quotes
    // does not end the value, and an unclosed brace hides everything to the end of the text.
    // Blanks after "=" stay, those after the value go with it.
    const row rows[] = {
        {"DSN=x;UID=y", ";", "DSN=x;UID=y"},
        {"DSN=x;PWD=secret;UID=y", ";", "DSN=x;PWD=******;UID=y"},
        {"DSN=x;PWD={a;b};UID=y", ";", "DSN=x;PWD=******;UID=y"},
        {"pwd=one;Password=two", ";", "pwd=******;Password=******"},
        {"--vyx connect,dbs=x,pwd=abc,user=u", ",", "--vyx connect,dbs=x,pwd=******,user=u"},
        {"DSN=x;PWD=tail", ";", "DSN=x;PWD=******"},
        // Every spelling the driver manager reads: blanks around "=", any
        // case, a quoted or braced key, braced values with "}}".
        {"DSN=x;Pwd = sec1;UID=y", ";", "DSN=x;Pwd = ******;UID=y"},
        {"DSN=x; PASSWORD\t=  sec2 ;UID=y", ";", "DSN=x; PASSWORD\t=  ******;UID=y"},
        {"DSN=x;\"Pwd\"=sec3;UID=y", ";", "DSN=x;\"Pwd\"=******;UID=y"},
        {"DSN=x;{pAsSwOrD}=sec4", ";", "DSN=x;{pAsSwOrD}=******"},
        {"DSN=x;Pwd={a;b}};c=d};UID=y", ";", "DSN=x;Pwd=******;UID=y"},
        {"DSN=x;Pwd = {unclosed;UID=y", ";", "DSN=x;Pwd = ******"},
        {"--vyx connect,dbs=x,EPWD=$Zm9v,user=u", ",", "--vyx connect,dbs=x,EPWD=******,user=u"},
        {"--vyx setparm,parm=p,value=\"x,y\",pwd = \"q,\"\"r\"", ",",
         "--vyx setparm,parm=p,value=\"x,y\",pwd = ******"},
        // A word that only contains the key, or a key without "=", is no attribute.
        {"select password, pwdx from users", ";", "select password, pwdx from users"},
    };
    for (const row& r : rows) EXPECT_EQ(mask_password(r.text, r.delimiter), r.expected) << r.text;
}

// A line is masked in full only when the pre-check says it may hold a
// password: for texts with and without the password words, in every place
// and case, the pre-checked masking gives what the scan of every place
// gives, and a text the pre-check passes over needs no masking.
TEST_F(encodings, masking_after_the_password_word_check_equals_the_full_scan) {
    struct row {
        std::string text, delimiter;
    };
    const row rows[] = {
        {"", ","},
        {"insert into t values (1, 'name 1', 1.25)", ","},
        {"Finished: SQL executed OK. Number of rows affected=1", ","},
        {"select p, w, d, pw, pass, wd from pp", ";"},
        {"pwd=abc", ","},
        {"PWD=abc", ","},
        {"x;Pwd = abc;y", ";"},
        {"Running : --vyx connect,dbs=x,PASSWORD=q,user=u", ","},
        {"DSN=x;pAsSwOrD\t= s;UID=y", ";"},
        {"DSN=x;{PWD}=s", ";"},
        {"DSN=x;'password'=s", ";"},
        {"DSN=x;\"Pwd\"=\"a;b\"", ";"},
        {"xpwd=1,ypassword=2", ","},
        {"a pwd", ","},
        {"the password is long", ","},
        {"\xc3\xa9pwd=\xc3\xa9", ","},
        {"ends in p", ","},
        {"ends in P=", ","},
        {"pw=1,passwor=2,pwdd", ","},
    };
    for (const row& r : rows) {
        // The reference result: both masking steps run without asking the pre-check.
        const std::string full = mask_secrets(mask_password_keys(r.text, r.delimiter));
        EXPECT_EQ(mask_password(r.text, r.delimiter), full) << r.text;
        // Only a "no" is binding. The pre-check may say "yes" to a text that then stays unchanged,
        // but a wrong "no" would let a password through.
        if (!may_need_masking(r.text)) {
            EXPECT_EQ(full, r.text) << r.text;
        }
    }
}

TEST_F(encodings, noted_secrets_are_hidden_wherever_they_stand) {
    note_secret("Long-Secret-9");
    note_secret("ab7");
    // An empty secret must count for nothing; the row "nothing here" has to come back unchanged.
    note_secret("");
    struct row {
        std::string text, expected;
    };
    // The long value is replaced even inside a word, and two in a row give two masks, twelve
    // asterisks.
    const row rows[] = {
        {"select 'Long-Secret-9' from t", "select '******' from t"},
        {"xLong-Secret-9Long-Secret-9", "x************"},
        // A short value only where it is a word of its own.
        {"where p = 'ab7' and q = tab7x", "where p = '******' and q = tab7x"},
        {"ab7", "******"},
        {"nothing here", "nothing here"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(mask_secrets(r.text), r.expected) << r.text;
        // No row has a password key, so here mask_password must find the noted values by itself.
        EXPECT_EQ(mask_password(r.text, ";"), r.expected) << r.text;
    }
}

}  // namespace
}  // namespace vyx
