# Sourced by the test-server scripts: free_port prints a TCP port on
# 127.0.0.1 that nothing listens on. It is taken below the range the kernel
# hands out to outgoing connections: a port of that range that nothing
# listens on may still be the local end of a client's connection, and the
# server's bind would then fail.
free_port() {
  local p low=20000 high=60000 first
  read -r first _ </proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || first=
  if [ -n "$first" ] && [ "$first" -gt $((low + 1000)) ]; then high=$((first - 1)); fi
  for p in $(shuf -i "$low-$high" -n 50); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return; fi
  done
  echo "no free port found" >&2; exit 1
}
