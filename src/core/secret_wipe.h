#pragma once
// Clearing the bytes of a secret (a password, a connection string that
// holds one) before its memory is given back, so that a core image of a
// crashed run holds fewer copies of it. Copies left behind by a string
// that grew, and those the driver manager and the drivers keep, are out of
// reach.
#include <string.h>

#include <string>

namespace vyx {

template <class Text>
void wipe_secret(Text& text) {
    if (!text.empty())
        ::explicit_bzero(text.data(), text.size() * sizeof(typename Text::value_type));
    text.clear();
}

// The secrets a connection record holds: its password and its connection
// strings, cleared before the record is dropped or reused.
template <class Conn>
void wipe_conn_secrets(Conn& c) {
    wipe_secret(c.pwd);
    wipe_secret(c.conn_str_in);
    wipe_secret(c.conn_str_out);
}

}  // namespace vyx
