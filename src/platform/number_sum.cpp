/*
 * Adds up decimal numbers given as text without rounding, working digit by digit. digits_ holds
 * the magnitude with the lowest digit first, scale_ tells how many of those digits are decimals,
 * and negative_ is the sign. Both add overloads turn their input into digit text for add_digits,
 * which lines up the scales and then adds or subtracts. While floating_ is set, sums go to the
 * double real_ instead and text() reads from there.
 */
#include "platform/number_sum.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/grid_value.h"

namespace vyx::platform {
namespace {

// The magnitude of little-endian digits, its high zeros left out.
std::size_t used_digits(const std::vector<std::uint8_t>& d) {
    std::size_t n = d.size();
    while (n > 0 && d[n - 1] == 0) --n;
    return n;
}

// Whether magnitude a is less than b.
bool less_than(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    const std::size_t na = used_digits(a), nb = used_digits(b);
    if (na != nb) return na < nb;
    for (std::size_t i = na; i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i];
    return false;
}

// a += b, magnitudes.
void add_to(std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() < b.size()) a.resize(b.size(), 0);
    int carry = 0;
    // Stops once b is used up and nothing is carried. 99 + 1 turns {9,9} into {0,0} with a carry
    // left, which becomes a new high digit: {0,0,1}.
    for (std::size_t i = 0; i < a.size() && (i < b.size() || carry); ++i) {
        const int s = a[i] + (i < b.size() ? b[i] : 0) + carry;
        a[i] = static_cast<std::uint8_t>(s % 10);
        carry = s / 10;
    }
    if (carry) a.push_back(static_cast<std::uint8_t>(carry));
}

// a -= b, magnitudes, b not greater than a.
void subtract_from(std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int borrow = 0;
    // b may have more places than a, but as it is not greater, those are zeros and can stay
    // unread.
    for (std::size_t i = 0; i < a.size() && (i < b.size() || borrow); ++i) {
        int s = a[i] - (i < b.size() ? b[i] : 0) - borrow;
        borrow = s < 0;
        a[i] = static_cast<std::uint8_t>(s + (borrow ? 10 : 0));
    }
}

}  // namespace

void number_sum::clear() {
    real_ = 0;
    digits_.clear();
    scale_ = 0;
    negative_ = false;
}

void number_sum::rescale(int scale) {
    if (scale <= scale_) return;
    // Zeros at the low end keep the value: 1.5 is {5,1} at scale 1 and {0,5,1} at scale 2.
    digits_.insert(digits_.begin(), static_cast<std::size_t>(scale - scale_), 0);
    scale_ = scale;
}

double number_sum::as_double() const {
    const std::string t = text();
    double v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

// digits come highest first. Adding 0.25 to 1.5 raises the sum to scale 2, and {0,5,1} plus
// {5,2,0} gives {5,7,1}, or 1.75; an input of smaller scale gets low zeros instead.
void number_sum::add_digits(bool negative, std::string_view digits, int scale) {
    rescale(scale);
    std::vector<std::uint8_t> value(static_cast<std::size_t>(scale_ - scale), 0);
    for (std::size_t i = digits.size(); i-- > 0;)
        value.push_back(static_cast<std::uint8_t>(digits[i] - '0'));
    if (negative == negative_) {
        add_to(digits_, value);
    } else if (less_than(digits_, value)) {
        // The larger magnitude decides the sign: 2 plus -5 takes 2 from 5 and becomes -3.
        subtract_from(value, digits_);
        digits_ = std::move(value);
        negative_ = negative;
    } else {
        subtract_from(digits_, value);
    }
    // High zeros go, but at least scale_ digits stay, as text() indexes every decimal place.
    digits_.resize(std::max(used_digits(digits_), static_cast<std::size_t>(scale_)));
}

bool number_sum::add(std::string_view text) {
    const std::optional<std::string> number = number_digits(text);
    if (!number) return false;
    std::string_view s = *number;
    const bool negative = !s.empty() && s.front() == '-';
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    const std::size_t e = s.find_first_of("eE");
    long exponent = 0;
    if (e != std::string_view::npos) {
        exponent = std::strtol(std::string(s.substr(e + 1)).c_str(), nullptr, 10);
        s = s.substr(0, e);
    }
    if (!floating_ && std::labs(exponent) > widest_exponent) {
        // Must come before the flag is set: as_double goes through text(), which would then read
        // real_ and lose the digits summed so far.
        real_ = as_double();
        floating_ = true;
    }
    if (floating_) {
        double v = 0;
        std::from_chars(number->data() + (number->front() == '+'), number->data() + number->size(),
                        v);
        real_ += v;
        return true;
    }
    const std::size_t point = s.find('.');
    std::string mantissa(s.substr(0, point));
    if (point != std::string_view::npos) mantissa += s.substr(point + 1);
    // 1.25e1 has the mantissa 125 and scale 2 - 1 = 1, which is 12.5. 5e3 comes to scale -3, so
    // three zeros are appended and it is 5000 at scale 0.
    int scale = static_cast<int>(point == std::string_view::npos ? 0 : s.size() - point - 1) -
                static_cast<int>(exponent);
    if (scale < 0) {
        mantissa.append(static_cast<std::size_t>(-scale), '0');
        scale = 0;
    }
    add_digits(negative, mantissa, scale);
    return true;
}

void number_sum::add(const number_sum& other) {
    if (other.floating_ && !floating_) {
        real_ = as_double();
        floating_ = true;
    }
    if (floating_) {
        real_ += other.floating_ ? other.real_ : other.as_double();
        return;
    }
    std::string digits;
    for (std::size_t i = other.digits_.size(); i-- > 0;)
        digits += static_cast<char>('0' + other.digits_[i]);
    add_digits(other.negative_, digits, other.scale_);
}

std::string number_sum::text(int decimals) const {
    if (floating_) {
        if (decimals < 0) return number_text(real_);
        const double unit = std::pow(10.0, decimals);
        return number_text(std::round(real_ * unit) / unit);
    }
    std::vector<std::uint8_t> d = digits_;
    int scale = scale_;
    if (decimals >= 0 && scale > decimals) {
        const auto dropped = static_cast<std::size_t>(scale - decimals);
        // Only the magnitude counts, so halves round away from zero: 2.345 to 2 decimals drops the
        // 5, and {4,3,2} becomes {5,3,2}, or 2.35.
        const bool up = d[dropped - 1] >= 5;
        d.erase(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(dropped));
        scale = decimals;
        if (up) add_to(d, {1});
    }
    std::size_t low = 0;
    while (low < static_cast<std::size_t>(scale) && d[low] == 0) ++low;
    // One place more than the decimals guarantees a digit before the point: {5,0} at scale 2
    // prints as 0.05, and an empty sum as 0.
    const std::size_t high = std::max(used_digits(d), static_cast<std::size_t>(scale) + 1);
    d.resize(std::max(d.size(), high), 0);
    std::string out;
    for (std::size_t i = high; i-- > static_cast<std::size_t>(scale);)
        out += static_cast<char>('0' + d[i]);
    if (low < static_cast<std::size_t>(scale)) {
        out += '.';
        for (std::size_t i = static_cast<std::size_t>(scale); i-- > low;)
            out += static_cast<char>('0' + d[i]);
    }
    // A value rounded away loses its minus sign: -0.004 to 2 decimals is 0.
    const bool zero = used_digits(d) == 0 || out.find_first_not_of("0.") == std::string::npos;
    return negative_ && !zero ? "-" + out : out;
}

}  // namespace vyx::platform
