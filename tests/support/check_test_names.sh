#!/bin/sh
# Fails when a test executable lists a parameter it can only print as bytes
# ("# GetParam() = 16-byte object <…>"): give its case struct a PrintTo.
status=0
for tests in "$@"; do
  if ! listed=$("$tests" --gtest_list_tests 2>/dev/null); then
    echo "$(basename "$tests"): could not list its tests"
    status=1
    continue
  fi
  raw=$(printf '%s\n' "$listed" | grep -- '-byte object <')
  if [ -n "$raw" ]; then
    echo "$(basename "$tests"): parameters without a PrintTo:"
    printf '%s\n' "$raw"
    status=1
  fi
done
exit $status
