; SPDX-License-Identifier: GPL-3.0-or-later
; The SOBRIMEX 2.2 installer. It installs either for the user alone ("pour moi uniquement":
; the user's own programs folder, the user's Start menu and uninstall entry, no
; administrator needed) or for every user ("pour tous les utilisateurs": Program Files,
; the common Start menu, the machine's uninstall entry; administrator). Silent with /S,
; with /CurrentUser or /AllUsers for the kind (an administrator's default is all users).
; Built by packaging/windows/build-installer.sh, which passes the staged files and lists:
;   makensis -DSTAGE=<folder> -DFILES=<install list> -DREMOVE_FILES=<files to remove>
;            -DREMOVE_DIRS=<folders to remove> -DOUTFILE=<exe> -DICON=<ico> -DSIZE_KB=<n>
;            -DWELCOME_BMP=<164 x 314> -DHEADER_BMP=<150 x 57> -DLICENSE_FILE=<text>
; A 64-bit installer for a 64-bit program: it runs where the program runs, wine64 included.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define PRODUCT "SOBRIMEX"
!define VERSION "2.2"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\SOBRIMEX"
!define UNINSTALLER "desinstaller.exe"
!define SHORTCUT "$SMPROGRAMS\SOBRIMEX 2.2.lnk"

; Signed builds sign the uninstaller as it is written into the installer.
!ifdef SIGN_SCRIPT
  !uninstfinalize 'bash "${SIGN_SCRIPT}" "${SIGN_CERT}" "${SIGN_KEY}" "%1"'
!endif

Name "${PRODUCT} ${VERSION}"
Caption "Installation de ${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "2.2.0.0"
VIAddVersionKey /LANG=1036 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "© 2024-2027 les contributeurs de ${PRODUCT}, licence GNU GPL 3 ou ultérieure"

; Both kinds of install. An administrator is asked to elevate and may choose either; a user
; without administrator rights installs for himself, without being asked.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_INSTALLMODEPAGE_TEXT_TOP "Installer ${PRODUCT} ${VERSION} pour vous seul, sans droits d'administrateur, ou pour tous les utilisateurs de cet ordinateur."
!define MULTIUSER_INSTALLMODEPAGE_TEXT_ALLUSERS "Pour tous les utilisateurs (dossier Program Files, droits d'administrateur)"
!define MULTIUSER_INSTALLMODEPAGE_TEXT_CURRENTUSER "Pour moi uniquement (mon propre dossier des programmes)"
!define MULTIUSER_INIT_TEXT_ADMINREQUIRED "L'installation de ${PRODUCT} ${VERSION} demande les droits d'administrateur."
!define MULTIUSER_INIT_TEXT_POWERREQUIRED "L'installation de ${PRODUCT} ${VERSION} demande les droits d'administrateur."
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "Votre compte n'a pas les droits nécessaires pour installer ${PRODUCT} ${VERSION} pour tous les utilisateurs de cet ordinateur."
!include "MultiUser.nsh"
!include "MUI2.nsh"
!include "x64.nsh"
!include "LogicLib.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; The program's own pictures, drawn from its artwork by the build.
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME_BMP}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WELCOME_BMP}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${HEADER_BMP}"
!define MUI_HEADERIMAGE_UNBITMAP "${HEADER_BMP}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\sobrimex.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Lancer ${PRODUCT} ${VERSION}"

!insertmacro MUI_PAGE_WELCOME
; The GNU GPL gives rights and asks nothing of the person who installs: the page shows the
; licence, and a single button goes on.
!define MUI_LICENSEPAGE_TEXT_TOP "${PRODUCT} est un logiciel libre, distribué sous la licence publique générale GNU, version 3 ou (à votre choix) toute version ultérieure."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Vous n'avez pas à accepter cette licence pour installer ni pour utiliser ${PRODUCT} : elle vous donne le droit de le copier, de le modifier et de le redistribuer, à ses conditions. Il est fourni sans aucune garantie."
!define MUI_LICENSEPAGE_BUTTON "&Suivant >"
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

; A running program holds its files: none of them can be replaced or removed then. It is
; running while its record window (titled "SOBRIMEX 2.2") exists, or while Windows refuses
; to open its file for writing. Asks to close it, again and again; a silent run, or
; Annuler, ends it (exit code 2) with nothing changed.
!macro WAIT_UNTIL_CLOSED UN
  Function ${UN}WaitUntilClosed
    ${Do}
      FindWindow $0 "" "${PRODUCT} ${VERSION}"
      ${If} $0 == 0
        ${IfNot} ${FileExists} "$INSTDIR\sobrimex.exe"
          Return
        ${EndIf}
        ClearErrors
        FileOpen $1 "$INSTDIR\sobrimex.exe" a
        ${IfNot} ${Errors}
          FileClose $1
          Return
        ${EndIf}
      ${EndIf}
      MessageBox MB_ICONEXCLAMATION|MB_RETRYCANCEL \
        "${PRODUCT} ${VERSION} est ouvert. Fermez-le, puis cliquez sur Recommencer.$\r$\n$\r$\nSes fichiers ne peuvent pas être modifiés pendant qu'il fonctionne." \
        /SD IDCANCEL IDRETRY again
      SetErrorLevel 2
      Abort
      again:
    ${Loop}
  FunctionEnd
!macroend
!insertmacro WAIT_UNTIL_CLOSED ""
!insertmacro WAIT_UNTIL_CLOSED "un."

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP|MB_OK "${PRODUCT} ${VERSION} demande une version 64 bits de Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  SetRegView 64
  !insertmacro MULTIUSER_UNINIT
  ; The uninstaller takes the kind of the install it belongs to: the one whose entry names
  ; its folder.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    Call un.MultiUser.InstallMode.CurrentUser
  ${ElseIf} $1 == $INSTDIR
    Call un.MultiUser.InstallMode.AllUsers
  ${EndIf}
  Call un.WaitUntilClosed
FunctionEnd

Section "${PRODUCT} ${VERSION}" SecProgram
  SectionIn RO
  Call WaitUntilClosed
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The Start menu entry starts the program in its own folder.
  SetOutPath "$INSTDIR"
  CreateShortCut "${SHORTCUT}" "$INSTDIR\sobrimex.exe" "" "$INSTDIR\sobrimex.exe" 0 \
    SW_SHOWNORMAL "" "Evaluation de la consommation alcoolique"

  ; SHCTX: the machine's entry for all users, the user's own for him alone.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\sobrimex.exe$\",0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\${UNINSTALLER}$\" /$MultiUser.InstallMode"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\${UNINSTALLER}$\" /$MultiUser.InstallMode /S"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  ; Only what the installer put there: a file the user added to the folder stays, and so
  ; does the folder then.
  ClearErrors
  !include "${REMOVE_FILES}"
  ${If} ${Errors}
    ; A file that cannot go (held by a program): the uninstaller, its entry and the
    ; shortcut stay, so that the uninstall can be run again once it is free.
    MessageBox MB_ICONSTOP|MB_OK \
      "Des fichiers de ${PRODUCT} ${VERSION} n'ont pas pu être supprimés de $INSTDIR.$\r$\nFermez les programmes qui les utilisent, puis relancez la désinstallation." \
      /SD IDOK
    SetErrorLevel 3
    Abort "Des fichiers n'ont pas pu être supprimés : la désinstallation est incomplète."
  ${EndIf}
  !include "${REMOVE_DIRS}"
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
