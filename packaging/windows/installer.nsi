; The Windows installer of trenov5x (scripts/package-windows.sh passes
; VERSION, SOURCE, the portable folder to install, and OUTFILE).
;   setup.exe                 asks: for all users (Program Files) or only for
;                             the current user (their own programs folder)
;   setup.exe /S /AllUsers    silent, for every user
;   setup.exe /S /CurrentUser silent, for the current user
; The workspace of an installed program is %APPDATA%\trenov5x (the program
; folder is not writable): the uninstaller removes the program and never the
; user's configurations.
Unicode true
; A 64-bit installer: the program is 64-bit, and it runs where only 64-bit
; Windows programs run (wine64 without wine32).
Target amd64-unicode
SetCompressor /SOLID lzma

!define NAME "trenov5x"
!define REGKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\trenov5x"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "trenov5x"
!define MULTIUSER_USE_PROGRAMFILES64
!include MultiUser.nsh
!include MUI2.nsh
!include x64.nsh

Name "trenov5x ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "trenov5x ${VERSION}"

!define MUI_ICON "${SOURCE}\trenov5x.ico"
!define MUI_UNICON "${SOURCE}\trenov5x.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\trenov5x.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The installer's own pages in the program's four languages.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Italian"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "Spanish"

Function .onInit
  !insertmacro MULTIUSER_INIT
  ${IfNot} ${Silent}
    !insertmacro MUI_LANGDLL_DISPLAY
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "trenov5x"
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*.*"
  ; The installer's mark: the program then keeps its workspace in
  ; %APPDATA%\trenov5x, never in this folder, which the uninstaller removes.
  FileOpen $0 "$INSTDIR\installed.txt" w
  FileWrite $0 "Installed by trenov5x-${VERSION}-setup.exe: configurations are kept in %APPDATA%\trenov5x.$\r$\n"
  FileClose $0
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\trenov5x.lnk" "$INSTDIR\trenov5x.exe" "" "$INSTDIR\trenov5x.ico"
  WriteRegStr SHCTX "${REGKEY}" "DisplayName" "trenov5x"
  WriteRegStr SHCTX "${REGKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${REGKEY}" "DisplayIcon" "$INSTDIR\trenov5x.ico"
  WriteRegStr SHCTX "${REGKEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${REGKEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${REGKEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${REGKEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${REGKEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there: %APPDATA%\trenov5x, and anything a user
; put into the program folder, stay.
Section "Uninstall"
  Delete "$SMPROGRAMS\trenov5x.lnk"
  Delete "$INSTDIR\trenov5x.exe"
  Delete "$INSTDIR\trenov5x-cli.exe"
  Delete "$INSTDIR\trenov5x-pdf.dll"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\qt.conf"
  Delete "$INSTDIR\trenov5x.ico"
  Delete "$INSTDIR\installed.txt"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\translations"
  RMDir /r "$INSTDIR\fonts"
  RMDir /r "$INSTDIR\Language"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${REGKEY}"
SectionEnd
