# Sourced by the Wine scripts: a headless, quiet Wine whose prefix lies under build/.
export WINEPREFIX="${QOR_WINEPREFIX:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/wine}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
# Without the debugger a crash ends the program at once instead of waiting for a user.
export WINEDLLOVERRIDES='mscoree=;mshtml=;winemenubuilder.exe=d;winedbg.exe=d'
unset DISPLAY WAYLAND_DISPLAY
