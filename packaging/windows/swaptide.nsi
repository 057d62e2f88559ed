; The Windows installer: Swaptide.exe under Program Files, a Start-menu shortcut, on request a
; Startup shortcut that starts scanning minimised, and an uninstaller listed in Apps & features.
; makensis gets VERSION, EXE (the built program), ICON and OUTFILE from the build.
; Silent: setup.exe /S, with /AUTOSTART for the Startup shortcut.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Swaptide"

Name "Swaptide ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Swaptide"
RequestExecutionLevel admin
ManifestSupportedOS all

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Swaptide"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Swaptide setup"
VIAddVersionKey "CompanyName" "Merrowdale"
VIAddVersionKey "LegalCopyright" ""

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Swaptide" SectionProgram
  SectionIn RO
  ; Shortcuts for every user of the station, whoever installs.
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "/oname=Swaptide.exe" "${EXE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Swaptide.lnk" "$INSTDIR\Swaptide.exe"

  SetRegView 64
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Swaptide"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Merrowdale"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Swaptide.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "Start at logon, scanning and minimised" SectionAutostart
  SetShellVarContext all
  CreateShortcut "$SMSTARTUP\Swaptide.lnk" "$INSTDIR\Swaptide.exe" "-start -min"
SectionEnd

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "Swaptide needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  ; /AUTOSTART ticks the Startup shortcut, for silent installs.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AUTOSTART" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SectionAutostart} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

; The user's settings under HKCU\Software\Merrowdale stay for a later install.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMSTARTUP\Swaptide.lnk"
  Delete "$SMPROGRAMS\Swaptide.lnk"
  Delete "$INSTDIR\Swaptide.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  SetRegView 64
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
