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
!include "WinMessages.nsh"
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

; A running copy is closed the way a user closes it, so that it writes its settings, and waited
; for until its process has ended and Swaptide.exe is free; one that does not end in time is left
; running and the install or uninstall stops, saying so (silently: exit code 2).
!define MAIN_WINDOW_CLASS "TFormRenameRSSfiles"
!define SYNCHRONIZE 0x00100000
!define CLOSE_WAIT_MS 10000
!macro CLOSE_RUNNING_COPIES un
Function ${un}CloseRunningCopies
  again:
    FindWindow $0 "${MAIN_WINDOW_CLASS}"
    StrCmp $0 0 done
    System::Call "user32::GetWindowThreadProcessId(p r0, *i 0 r1) i"
    System::Call "kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i r1) p .r2"
    ; Posted: a copy that does not answer takes it once it does.
    System::Call "user32::PostMessageW(p r0, i ${WM_CLOSE}, p 0, p 0) i"
    StrCpy $3 1
    StrCmp $2 0 wait_for_window
    System::Call "kernel32::WaitForSingleObject(p r2, i ${CLOSE_WAIT_MS}) i .r3"
    System::Call "kernel32::CloseHandle(p r2)"
    Goto waited
  ; Not allowed to wait on the process: wait for its window to go.
  wait_for_window:
    StrCpy $4 0
  window_still_there:
    IsWindow $0 0 window_gone
    IntOp $4 $4 + 100
    IntCmp $4 ${CLOSE_WAIT_MS} waited
    Sleep 100
    Goto window_still_there
  window_gone:
    StrCpy $3 0
  waited:
    StrCmp $3 0 again
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Swaptide is running and did not close. Close it, \
        then choose Retry; Cancel leaves Swaptide as it is." /SD IDCANCEL IDRETRY again
    Abort "Swaptide is still running; nothing was changed."
  done:
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_COPIES ""
!insertmacro CLOSE_RUNNING_COPIES "un."

Section "Swaptide" SectionProgram
  SectionIn RO
  Call CloseRunningCopies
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
  Call un.CloseRunningCopies
  ; The program first: while it cannot be removed, everything else stays, and the uninstall
  ; says it failed.
  Delete "$INSTDIR\Swaptide.exe"
  ${If} ${FileExists} "$INSTDIR\Swaptide.exe"
    MessageBox MB_OK|MB_ICONSTOP "$INSTDIR\Swaptide.exe could not be removed; Swaptide stays \
        installed." /SD IDOK
    Abort "Swaptide.exe could not be removed."
  ${EndIf}
  SetShellVarContext all
  Delete "$SMSTARTUP\Swaptide.lnk"
  Delete "$SMPROGRAMS\Swaptide.lnk"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  SetRegView 64
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
