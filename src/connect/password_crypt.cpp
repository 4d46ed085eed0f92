/*
 * Turns passwords into storable text and back. Encryption builds a plain text of password, NUL,
 * two timer characters and, for short passwords, filler, runs it through RC4, encodes it as Base64
 * and puts a scheme character in front. Decryption picks the pass phrase by that character,
 * reverses the steps and accepts the result only when the plain text has the expected layout. The
 * install values behind most pass phrases are read once and then held in two process-wide caches,
 * which both directions share.
 */
#include "connect/password_crypt.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "core/encodings.h"
#include "core/host.h"
#include "core/settings.h"
#include "core/state.h"
#include "platform/system.h"

namespace vyx {
namespace {

// Twelve characters, exactly what an empty password needs: NUL and two timer characters make 3,
// and 12 more reach plain_min. Both directions use this text, so changing it makes stored short
// passwords unreadable.
const std::string filler = "plumgravelox";
constexpr size_t plain_min = 15;  // password, NUL, two timer characters, filler
const char scheme_prefix[] = {'$', '@', '#'};

// Install values read in this process ("" = not read yet).
std::string cached_user_value, cached_machine_value;

// The minutes and seconds of the time of day: a new install value.
std::string new_install_value() {
    // At 14:07:32 this gives "0732"; the hour plays no part.
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d%02d", tm.tm_min, tm.tm_sec);
    return buf;
}

// Two characters that vary from one encryption to the next: the last two
// digits of the hundredths of seconds since midnight, moved on by one for
// every encryption in this process, so that two encryptions of one password
// give two different texts even within the same hundredth.
std::string timer_chars() {
    // Only the last two digits survive, so the sequence repeats after 100 steps. A sum of 4512398
    // gives "98", and the next call within the same hundredth gives "99".
    static unsigned counter = 0;
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    unsigned hundredths =
        static_cast<unsigned>(tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) * 100 +
        static_cast<unsigned>(ts.tv_nsec / 10000000) + counter++;
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02u", hundredths % 100);
    return buf;
}

void show_failure(const std::string& what, const std::string& error) {
    if (!batch_mode) msgbox(what + error);
}

// Takes the oldest queued error, then empties the queue so that leftovers are not reported for a
// later, unrelated failure.
std::string openssl_error() {
    unsigned long code = ERR_get_error();
    if (code == 0) return "unknown error";
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    ERR_clear_error();
    return buf;
}

// A library context with the legacy provider (RC4) and the default one.
struct crypto_context {
    // Both providers are loaded by name because loading one explicitly stops OpenSSL from
    // supplying the default one by itself; MD5 comes from the default provider and RC4 from the
    // legacy one.
    OSSL_LIB_CTX* ctx = nullptr;
    std::string error;
    crypto_context() {
        ctx = OSSL_LIB_CTX_new();
        if (!ctx || !OSSL_PROVIDER_load(ctx, "legacy") || !OSSL_PROVIDER_load(ctx, "default"))
            error = openssl_error();
    }
    ~crypto_context() { OSSL_LIB_CTX_free(ctx); }
};

// Built on first use and kept until the process ends. A failed provider load is therefore
// remembered too, and crypt_text reports it on every later call.
crypto_context& context() {
    static crypto_context c;
    return c;
}

struct md_deleter {
    void operator()(EVP_MD* p) const { EVP_MD_free(p); }
};
struct cipher_deleter {
    void operator()(EVP_CIPHER* p) const { EVP_CIPHER_free(p); }
};
struct cipher_ctx_deleter {
    void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};

// Six rearrangements of the first nine positions for the older form: entry
// k names the position the character at position k moves to.
const std::array<std::array<int, 9>, 6> permutations = {{
    {2, 3, 4, 5, 6, 7, 8, 9, 1},
    {9, 1, 2, 3, 4, 5, 6, 7, 8},
    {3, 1, 2, 6, 4, 5, 9, 7, 8},
    {9, 8, 7, 6, 5, 4, 3, 2, 1},
    {2, 1, 4, 3, 6, 5, 8, 7, 9},
    {5, 6, 7, 8, 9, 1, 2, 3, 4},
}};

// The machine value as the readers of the "*" and older forms take it: the
// machine-wide value, else the per-user one; a new value is saved in both.
std::string machine_value_any() {
    // Shares its cache with get_install_value(true), so whichever of the two runs first settles
    // the value for both until reset_password_crypt.
    if (!cached_machine_value.empty()) return cached_machine_value;
    std::string v = Get_Setting(app_name, "Settings", "InstallKey", "", true);
    if (v.empty()) {
        v = new_install_value();
        save_setting_machine("Settings", "InstallKey", v);
        Save_Setting(app_name, "Settings", "InstallKey", v);
    }
    cached_machine_value = v;
    return v;
}

// Maps ten digits onto six permutations: 0 to 5 give 1 to 6, and 6 to 9 wrap round to 1 to 4. The
// digit 7, for instance, gives 2.
int permutation_of_digit(char d) {
    int v = d - '0';
    return v <= 5 ? v + 1 : v - 5;
}

// Each character is stored as two letters, units first: "Fg" is 5 units and 6 tens, code 65, the
// letter A. The last decoded character is no part of the password; it selects how the first nine
// positions were shuffled.
std::optional<std::string> decrypt_older_form(const std::string& text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::string decoded;
    for (size_t i = 0; i < text.size(); i += 2) {
        char last = text[i], rest = text[i + 1];
        if (last < 'A' || last > 'J' || rest < 'a' || rest > 'z') return std::nullopt;
        int code = (rest - 'a') * 10 + (last - 'A');
        if (code > 255) return std::nullopt;
        decoded += static_cast<char>(code);
    }
    // Nine shuffled positions and the selector are the minimum; the loop below indexes all nine
    // without further checks.
    if (decoded.size() < 10) return std::nullopt;
    char selector = decoded.back();
    decoded.pop_back();
    std::vector<int> chosen;
    // A and K take up to four permutations from the digits of the user or machine value, in digit
    // order. B to G name a single permutation directly, so D means number 3.
    if (selector == 'A' || selector == 'K') {
        std::string digits = selector == 'K' ? machine_value_any() : get_install_value(false);
        for (char d : digits)
            if (std::isdigit(static_cast<unsigned char>(d)) && chosen.size() < 4)
                chosen.push_back(permutation_of_digit(d));
    } else if (selector >= 'B' && selector <= 'G') {
        chosen.push_back(selector - 'B' + 1);
    } else {
        return std::nullopt;
    }
    // Applied from the last chosen to the first, since shuffles must be undone in reverse order.
    // With permutation 1 the first character moves to the second place and the ninth to the first;
    // characters beyond the ninth stay put.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        const auto& p = permutations[static_cast<size_t>(*it - 1)];
        std::string moved = decoded;
        for (int k = 0; k < 9; ++k) moved[static_cast<size_t>(p[k] - 1)] = decoded[k];
        decoded = moved;
    }
    // The character with code 1 ends the password; without one, the whole text is the password.
    return decoded.substr(0, decoded.find('\x01'));
}

// The password inside a decrypted plain text, or nothing when the layout
// (NUL, two timer characters, the start of the filler) does not check out.
std::optional<std::string> password_of_plain(const std::string& plain) {
    // Reads the two positions after nul, so callers must make sure that both exist.
    auto timer_ok = [&plain](size_t nul) {
        for (size_t i = nul + 1; i < nul + 3; ++i)
            if (!std::isdigit(static_cast<unsigned char>(plain[i])) && plain[i] != '.')
                return false;
        return true;
    };
    // Over 15 characters there was no room for filler, so the NUL must stand third from the end.
    if (plain.size() > plain_min) {
        size_t nul = plain.size() - 3;
        if (plain[nul] != '\0' || !timer_ok(nul)) return std::nullopt;
        return plain.substr(0, plain.find('\0'));
    }
    if (plain.size() != plain_min) return std::nullopt;
    // At exactly 15 characters the password length is unknown and each one from 0 to 12 is tried.
    // For "abc" the NUL is at 3, the timer characters at 4 and 5, and the remaining nine must be
    // "plumgrave".
    for (size_t len = 0; len + 3 <= plain_min; ++len) {
        if (plain[len] != '\0' || !timer_ok(len)) continue;
        if (plain.compare(len + 3, std::string::npos, filler, 0, plain_min - len - 3) == 0)
            return plain.substr(0, plain.find('\0'));
    }
    return std::nullopt;
}

}  // namespace

std::string get_install_value(bool machine) {
    const std::string section = machine ? "Settings" : "Options";
    const std::string key = machine ? "InstallKey" : "MaxWidth";
    std::string& cached = machine ? cached_machine_value : cached_user_value;
    if (!cached.empty()) return cached;
    std::string value = machine ? Get_Setting(app_name, section, key, "", true, true)
                                : Get_Setting(app_name, section, key, "");
    if (value.empty()) {
        value = new_install_value();
        if (machine) {
            // A machine value that could not be stored is neither cached nor returned: texts
            // encrypted with it could not be read after a restart. The next call tries again.
            if (save_setting_machine(section, key, value) != 0) {
                msgbox(
                    "Unable to store encryption key in the registry. You may need admin "
                    "rights on you machine to run this function");
                return "";
            }
        } else {
            Save_Setting(app_name, section, key, value);
        }
    }
    cached = value;
    return value;
}

std::string get_passphrase(int scheme) {
    switch (scheme) {
        case 0:
            return Get_Setting(app_name, "Settings", "SharedPassPhrase", "5916", true);
        case 1:
            return get_install_value(true);
        case 2:
            return get_install_value(false);
        default:
            return "";
    }
}

// RC4 combines the text with a key stream, so the output is as long as the input and both
// directions do the same work; encrypt mainly decides the wording of an error.
std::string crypt_text(const std::string& text, const std::string& passphrase, std::string& error,
                       bool encrypt) {
    error.clear();
    crypto_context& c = context();
    if (!c.error.empty()) {
        error = "Error creating key container! " + c.error;
        return "";
    }
    std::unique_ptr<EVP_MD, md_deleter> md(EVP_MD_fetch(c.ctx, "MD5", nullptr));
    std::array<unsigned char, EVP_MAX_MD_SIZE> hash{};
    unsigned int hash_len = 0;
    if (!md) {
        error = "Error " + openssl_error() + " during CryptCreateHash!";
        return "";
    }
    if (!EVP_Digest(passphrase.data(), passphrase.size(), hash.data(), &hash_len, md.get(),
                    nullptr)) {
        error = "Error " + openssl_error() + " during CryptHashData!";
        return "";
    }
    // A 40-bit key with eleven zero bytes of salt, as the base provider makes it.
    std::array<unsigned char, 16> key{};
    // All 16 bytes go into the RC4 key schedule, the zero ones included. Passing a 5-byte key
    // instead would give another key stream and make existing texts unreadable.
    std::copy(hash.begin(), hash.begin() + 5, key.begin());
    std::unique_ptr<EVP_CIPHER, cipher_deleter> cipher(EVP_CIPHER_fetch(c.ctx, "RC4", nullptr));
    std::unique_ptr<EVP_CIPHER_CTX, cipher_ctx_deleter> cctx(EVP_CIPHER_CTX_new());
    if (!cipher || !cctx ||
        !EVP_CipherInit_ex2(cctx.get(), cipher.get(), key.data(), nullptr, encrypt ? 1 : 0,
                            nullptr)) {
        error = "Error " + openssl_error() + " during CryptDeriveKey!";
        return "";
    }
    std::string out(text.size(), '\0');
    int len = 0, tail = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (!EVP_CipherUpdate(cctx.get(), dst, &len,
                          reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size())) ||
        !EVP_CipherFinal_ex(cctx.get(), dst + len, &tail)) {
        error = "Error " + openssl_error() + (encrypt ? " during Encrypt!" : " during Decrypt!");
        return "";
    }
    out.resize(static_cast<size_t>(len + tail));
    return out;
}

std::string encrypt_password(const std::string& password, int scheme) {
    if (scheme < 0 || scheme > 2) return "";
    std::string passphrase = get_passphrase(scheme);
    std::string plain = password + '\0' + timer_chars();
    // Passwords shorter than 12 characters are padded so that their cipher texts share one length.
    if (plain.size() < plain_min) plain += filler.substr(0, plain_min - plain.size());
    std::string error;
    std::string cipher = crypt_text(plain, passphrase, error, true);
    if (!error.empty()) {
        show_failure("Password encryption failed with ", error);
        return "";
    }
    std::string b64 = Base64Encode(cipher);
    // Moves the first two symbols to the end: "QUJD" becomes "JDQU". The plain text has at least
    // 15 bytes, hence 20 symbols or more, so the cut is in range.
    b64 = b64.substr(2) + b64.substr(0, 2);
    return std::string(1, scheme_prefix[scheme]) + b64;
}

std::optional<std::string> decrypt_password(const std::string& text) {
    if (text.empty()) return std::string();
    std::string passphrase;
    switch (text[0]) {
        case '#':
            passphrase = get_passphrase(2);
            break;
        case '$':
            passphrase = get_passphrase(0);
            break;
        case '@':
            passphrase = get_passphrase(1);
            break;
        case '*':
            passphrase = platform::os_user_name() + machine_value_any();
            break;
        // An older-form text starts with a letter from A to J, so it cannot be mistaken for one of
        // the prefix characters.
        default: {
            std::optional<std::string> older = decrypt_older_form(text);
            if (older) note_secret(*older);
            return older;
        }
    }
    std::string b64 = text.substr(1);
    // Undoes the rotation of encrypt_password: "JDQU" becomes "QUJD" again.
    if (b64.size() >= 2) b64 = b64.substr(b64.size() - 2) + b64.substr(0, b64.size() - 2);
    bool ok = false;
    std::string cipher = Base64Decode(b64, &ok);
    if (!ok) return std::nullopt;
    std::string error;
    std::string plain = crypt_text(cipher, passphrase, error, false);
    if (!error.empty()) {
        show_failure("Password decryption failed with ", error);
        return std::nullopt;
    }
    // RC4 itself does not notice a wrong pass phrase and simply yields other bytes, so the layout
    // check is what turns such a result into no password.
    std::optional<std::string> password = password_of_plain(plain);
    if (password) note_secret(*password);
    return password;
}

// Clears only the copies in memory; the stored settings remain and are read again at the next
// need.
void reset_password_crypt() {
    cached_user_value.clear();
    cached_machine_value.clear();
}

}  // namespace vyx
