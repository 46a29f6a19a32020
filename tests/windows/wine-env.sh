# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced: the environment every wine run of the tests gets. Wine keeps all it writes in
# the given prefix, and the home and desktop folders it would fill (menu entries, icons,
# file associations) are the given folder's: nothing reaches the real home. Wine's menu
# builder is off, as are the .NET and HTML engines (not packaged, not used).
#   wine_private_env PREFIX HOME_FOLDER
wine_private_env() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
  export HOME=$2 XDG_CONFIG_HOME=$2/.config XDG_DATA_HOME=$2/.local/share XDG_CACHE_HOME=$2/.cache
  export XDG_DESKTOP_DIR=$2/Desktop
  mkdir -p "$HOME"
}
