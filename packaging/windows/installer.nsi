; The Windows installer of Quatro, built by makensis on the build machine:
;   makensis -DVERSION=1.0.0 -DFILES=DIR -DINSTALLED=installed_files.nsh -DICON=quatro.ico
;            -DHOMEPAGE=URL -DUNINSTALLER=uninstall.exe -DOUTFILE=setup.exe installer.nsi
; FILES holds what the zip holds; INSTALLED lists it, to install and to remove. It
; installs for the current user or, run by an administrator, for all users
; (/CurrentUser or /AllUsers with /S), adds a Start-menu entry with the
; game's icon, and lists its uninstaller among the installed apps.
; /D=FOLDER installs elsewhere.
; A copy already installed, for either, is upgraded: its own uninstaller
; removes what it installed (its files, its entry, its shortcut) and the new
; one goes into its folder, unless /D names another or the other mode is
; chosen: one copy, one entry. A newer copy is not replaced unless the player says so (with /S:
; never, status 2).
; A 64-bit installer for a 64-bit program (and one Wine runs without its 32-bit part).
Target amd64-unicode
SetCompressor /SOLID lzma
; Sharp on a screen of any scale, as the game is.
ManifestDPIAware true
ManifestDPIAwareness "PerMonitorV2,System"
ManifestSupportedOS all

!define NAME "Quatro"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quatro"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${NAME}"
!define MULTIUSER_USE_PROGRAMFILES64
; A copy installed in a mode keeps its folder, and is the mode offered first.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh

!include "${INSTALLED}"

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION RunFromPictures
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Portuguese"
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_PORTUGUESE} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_PORTUGUESE} "ProductVersion" "${VERSION}"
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
  ; A newer copy, for either mode, is replaced only if the player says so.
  ${ForEach} $0 0 1 + 1
    ${If} $0 == 0
      ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
    ${Else}
      ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
    ${EndIf}
    ${VersionCompare} $1 "${VERSION}" $2
    ${If} $1 != ""
    ${AndIf} $2 == 1
      MessageBox MB_YESNO|MB_ICONQUESTION "Está instalada uma versão mais recente do ${NAME} ($1). Instalar a ${VERSION} em seu lugar?" /SD IDNO IDYES replace
      SetErrorLevel 2
      Quit
      replace:
    ${EndIf}
  ${Next}
FunctionEnd

; The copy KEY (HKLM or HKCU) lists, removed by its own uninstaller, waited
; for: uninstall.exe, which waits for NSIS's beside it, or in a copy of
; 1.0.0 NSIS's itself, run in place (_?=), and then removed.
!macro REMOVE_INSTALLED KEY
  ReadRegStr $0 ${KEY} "${UNINSTALL_KEY}" "QuietUninstallString"
  ReadRegStr $1 ${KEY} "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $1 != ""
    DetailPrint "A remover a cópia instalada em $1"
    ${If} ${FileExists} "$1\uninstall-files.exe"
      ExecWait '$0' $2
    ${Else}
      ExecWait '$0 _?=$1' $2
      Delete "$1\uninstall.exe"
      RMDir "$1"
    ${EndIf}
  ${EndIf}
  DeleteRegKey ${KEY} "${UNINSTALL_KEY}"
!macroend

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

; The Finish page's "Run": the game started where a shortcut starts it, in
; the player's own Pictures, so that F12 saves there (the installer may run
; as an administrator, for whom the program's folder can be written).
Function RunFromPictures
  SetShellVarContext current
  SetOutPath "$PICTURES"
  Exec '"$INSTDIR\quatro.exe"'
  ${If} $MultiUser.InstallMode == "AllUsers"
    SetShellVarContext all
  ${EndIf}
FunctionEnd

Section
  !insertmacro REMOVE_INSTALLED HKLM
  !insertmacro REMOVE_INSTALLED HKCU
  !insertmacro INSTALL_FILES
  ; NSIS's uninstaller, and the program that runs it and waits (uninstall.cpp).
  WriteUninstaller "$INSTDIR\uninstall-files.exe"
  File "/oname=uninstall.exe" "${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\quatro.exe" "" "$INSTDIR\quatro.exe" 0
  ; SHCTX: HKCU for the current user, HKLM for all users.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quatro.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Equipa Quatro"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "HelpLink" "${HOMEPAGE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as the list of installed apps shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  !insertmacro REMOVE_FILES
  Delete "$INSTDIR\uninstall-files.exe"
  ; Running, uninstall.exe removes itself and the folder once this ends.
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
