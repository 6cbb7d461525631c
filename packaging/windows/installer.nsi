; The Windows installer of Quatro, built by makensis on the build machine:
;   makensis -DVERSION=1.0.0 -DFILES=DIR -DICON=quatro.ico -DOUTFILE=setup.exe installer.nsi
; FILES holds what the zip holds. It installs for the current user or, run
; by an administrator, for all users (/CurrentUser or /AllUsers with /S),
; adds a Start-menu entry with the game's icon, and lists its uninstaller
; among the installed apps. /D=FOLDER installs elsewhere.
; A 64-bit installer for a 64-bit program (and one Wine runs without its 32-bit part).
Target amd64-unicode
SetCompressor /SOLID lzma

!define NAME "Quatro"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quatro"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${NAME}"
!define MULTIUSER_USE_PROGRAMFILES64
!include MultiUser.nsh
!include MUI2.nsh

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\quatro.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Portuguese"
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_PORTUGUESE} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_PORTUGUESE} "FileDescription" "${NAME} - instalação"
VIAddVersionKey /LANG=${LANG_PORTUGUESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_PORTUGUESE} "CompanyName" "Equipa Quatro"
VIAddVersionKey /LANG=${LANG_PORTUGUESE} "LegalCopyright" "Copyright (C) 2026 Equipa Quatro. MIT licence."

Function .onInit
  ; MultiUser sets its own folder; one given with /D is kept.
  StrCpy $0 $INSTDIR
  !insertmacro MULTIUSER_INIT
  StrCmp $0 "" +2
  StrCpy $INSTDIR $0
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File /r "${FILES}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\quatro.exe" "" "$INSTDIR\quatro.exe" 0
  ; SHCTX: HKCU for the current user, HKLM for all users.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quatro.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Equipa Quatro"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ; What the installer put there, by name: nothing the player saved beside it.
  Delete "$INSTDIR\quatro.exe"
  Delete "$INSTDIR\ECRAN1"
  Delete "$INSTDIR\ECRAN2"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\COMO-JOGAR.txt"
  Delete "$INSTDIR\HOW-TO-PLAY.txt"
  RMDir /r "$INSTDIR\licences"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
