#!/bin/sh
# Runs a Windows program under Wine, in the prefix that WINEPREFIX names, with
# Wine's debug output and its Mono and Gecko installers off.
#
# The first program to run in a prefix starts Wine's server and its helper
# processes, which inherit that program's standard output and error and
# outlive it by some seconds, holding a test runner that reads them. So they
# are started here first, by a program of their own whose output goes nowhere.
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
/usr/lib/wine/wine64 cmd /c exit </dev/null >/dev/null 2>&1
exec /usr/lib/wine/wine64 "$@"
