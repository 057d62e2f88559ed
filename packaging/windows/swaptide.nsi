; The Windows installer: Swaptide.exe under Program Files, a Start-menu shortcut, on request a
; Startup shortcut that starts scanning minimised or the Swaptide service that runs without
; anyone logged on, and an uninstaller listed in Apps & features. Whatever was running before is
; running again afterwards: every copy it closed, with its own command line, and the service.
; makensis gets VERSION, EXE (the built program), ICON and OUTFILE from the build.
; Silent: setup.exe /S, with /AUTOSTART for the Startup shortcut and /SERVICE for the service.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "TextFunc.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"
!include "x64.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Swaptide"
!define SERVICE "Swaptide"
!define EVENT_SOURCE_KEY "SYSTEM\CurrentControlSet\Services\EventLog\Application\Swaptide"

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

; Set by the sections and read by the finish page: copies closed and started again.
Var Restarted

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Swaptide.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Run Swaptide"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Where the copies that were running are already running again, a new one is not offered ticked.
Function FinishShow
  ${If} $Restarted != 0
    ${NSD_Uncheck} $mui.FinishPage.Run
  ${EndIf}
FunctionEnd

; The service, through the service control manager. A stop is the service's normal close: its
; pass ends at the next entry and it writes its settings; 30 s is what it asks for.
!define SC_MANAGER_CONNECT 0x0001
!define SERVICE_QUERY_STATUS 0x0004
!define SERVICE_START 0x0010
!define SERVICE_STOP 0x0020
!define SERVICE_CHANGE_CONFIG 0x0002
!define SERVICE_DELETE 0x00010000
!define SERVICE_NO_CHANGE 0xffffffff
!define SERVICE_AUTO_START 2
!define SERVICE_CONTROL_STOP 1
!define SERVICE_STOPPED 1
!define SERVICE_WAIT_MS 30000

; A running copy is closed the way a user closes it, so that it writes its settings, and only
; once it answers: a copy busy in a long pass, or frozen, is asked for up to ASK_WAIT_MS and,
; when it does not answer, is sent nothing, so that giving up leaves it as it was, scanning. One
; that took the close is waited for until its process has ended and Swaptide.exe is free.
!define MAIN_WINDOW_CLASS "TFormRenameRSSfiles"
!define SYNCHRONIZE 0x00100000
!define PROCESS_QUERY_INFORMATION 0x0400
!define PROCESS_VM_READ 0x0010
!define SMTO_BLOCK 0x0001
!define SMTO_ABORTIFHUNG 0x0002
!define ASK_WAIT_MS 10000
!define CLOSE_WAIT_MS 60000
; Where a process keeps its command line (64-bit): the PEB's process parameters, and in them the
; command line's UNICODE_STRING.
!define PEB_PROCESS_PARAMETERS 0x20
!define PARAMETERS_COMMAND_LINE 0x70

!macro STATION_FUNCTIONS un
; Sets $0 to the service's state (0 when there is no such service), with $1 and $2 the control
; manager's and the service's handles (0 where they could not be opened); `access` is what the
; service is opened for. CloseService closes both.
Function ${un}OpenService
  Exch $3
  Push $4
  StrCpy $0 0
  StrCpy $2 0
  System::Call "advapi32::OpenSCManagerW(p 0, p 0, i ${SC_MANAGER_CONNECT}) p .r1"
  ${If} $1 P<> 0
    IntOp $3 $3 | ${SERVICE_QUERY_STATUS}
    System::Call "advapi32::OpenServiceW(p r1, w '${SERVICE}', i r3) p .r2"
    ${If} $2 P<> 0
      System::Call "*(i, i, i, i, i, i, i) p .r4"
      System::Call "advapi32::QueryServiceStatus(p r2, p r4) i"
      System::Call "*$4(i, i .r0)"
      System::Free $4
    ${EndIf}
  ${EndIf}
  Pop $4
  Pop $3
FunctionEnd

Function ${un}CloseService
  ${If} $2 P<> 0
    System::Call "advapi32::CloseServiceHandle(p r2) i"
  ${EndIf}
  ${If} $1 P<> 0
    System::Call "advapi32::CloseServiceHandle(p r1) i"
  ${EndIf}
FunctionEnd

; Stops the service if it runs and waits until it has; $ServiceWasRunning says whether it ran.
; One that does not stop in time stops the install or uninstall, having changed nothing.
Function ${un}StopService
  Push $0
  Push $1
  Push $2
  Push $3
  StrCpy $ServiceWasRunning 0
  Push ${SERVICE_STOP}
  Call ${un}OpenService
  ${If} $0 <> 0
  ${AndIf} $0 <> ${SERVICE_STOPPED}
    StrCpy $ServiceWasRunning 1
    System::Call "*(i, i, i, i, i, i, i) p .r3"
    System::Call "advapi32::ControlService(p r2, i ${SERVICE_CONTROL_STOP}, p r3) i"
    System::Free $3
    StrCpy $3 0
    ${Do}
      ${If} $0 = ${SERVICE_STOPPED}
      ${OrIf} $3 >= ${SERVICE_WAIT_MS}
        ${ExitDo}
      ${EndIf}
      Sleep 100
      IntOp $3 $3 + 100
      Call ${un}CloseService
      Push ${SERVICE_STOP}
      Call ${un}OpenService
    ${Loop}
  ${EndIf}
  Call ${un}CloseService
  ${If} $ServiceWasRunning = 1
  ${AndIf} $0 <> ${SERVICE_STOPPED}
    MessageBox MB_OK|MB_ICONSTOP "The Swaptide service did not stop; nothing was changed." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

Function ${un}StartService
  Push $0
  Push $1
  Push $2
  Push ${SERVICE_START}
  Call ${un}OpenService
  ${If} $2 P<> 0
    System::Call "advapi32::StartServiceW(p r2, i 0, p 0) i"
  ${EndIf}
  Call ${un}CloseService
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; $0: the command line of the process with id $1, as it was started; empty where it cannot be
; read.
Function ${un}CommandLineOf
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  StrCpy $0 ""
  System::Call "kernel32::OpenProcess(i ${PROCESS_QUERY_INFORMATION}|${PROCESS_VM_READ}, i 0, i r1) p .r2"
  ${If} $2 P<> 0
    System::Alloc 48
    Pop $3
    System::Call "ntdll::NtQueryInformationProcess(p r2, i 0, p r3, i 48, p 0) i .r4"
    ${If} $4 = 0
      System::Call "*$3(p, p .r4)"
      IntPtrOp $4 $4 + ${PEB_PROCESS_PARAMETERS}
      System::Call "kernel32::ReadProcessMemory(p r2, p r4, *p .r5, p 8, p 0) i .r6"
      ${If} $6 <> 0
        IntPtrOp $5 $5 + ${PARAMETERS_COMMAND_LINE}
        System::Call "kernel32::ReadProcessMemory(p r2, p r5, p r3, p 16, p 0) i .r6"
        System::Call "*$3(&i2 .r4, &i2, i, p .r5)"
        ${IfThen} $6 = 0 ${|} StrCpy $4 0 ${|}
        ; One that would not fit is not started again in part.
        IntOp $6 $4 / 2
        ${If} $6 <> 0
        ${AndIf} $6 < ${NSIS_MAX_STRLEN}
          IntOp $6 $4 + 2
          System::Alloc $6
          Pop $6
          System::Call "kernel32::ReadProcessMemory(p r2, p r5, p r6, p r4, p 0) i .r4"
          ${If} $4 <> 0
            System::Call "kernel32::lstrcpynW(w .r0, p r6, i ${NSIS_MAX_STRLEN}) p"
          ${EndIf}
          System::Free $6
        ${EndIf}
      ${EndIf}
    ${EndIf}
    System::Free $3
    System::Call "kernel32::CloseHandle(p r2) i"
  ${EndIf}
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
FunctionEnd

; Closes every running copy, writing the command line of each into $PLUGINSDIR\copies.txt for
; StartCopiesAgain. A copy that does not answer, or does not end once it took the close, stops
; the install or uninstall: the copies closed before it are started again, and the service if it
; ran.
Function ${un}CloseRunningCopies
  InitPluginsDir
  FileOpen $9 "$PLUGINSDIR\copies.txt" w
  again:
    FindWindow $0 "${MAIN_WINDOW_CLASS}"
    StrCmp $0 0 done
    ; Asked first: a copy that does not answer in time gets nothing it could act on later.
    System::Call "user32::SendMessageTimeoutW(p r0, i ${WM_NULL}, p 0, p 0, \
        i ${SMTO_BLOCK}|${SMTO_ABORTIFHUNG}, i ${ASK_WAIT_MS}, *p .r3) p .r4"
    ${If} $4 P= 0
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Swaptide is running and does not answer. Close \
          it, then choose Retry; Cancel leaves Swaptide as it is." /SD IDCANCEL IDRETRY again
      Goto give_up
    ${EndIf}
    System::Call "user32::GetWindowThreadProcessId(p r0, *i 0 r1) i"
    Push $0
    Call ${un}CommandLineOf
    StrCpy $5 $0
    Pop $0
    System::Call "kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i r1) p .r2"
    System::Call "user32::PostMessageW(p r0, i ${WM_CLOSE}, p 0, p 0) i"
    StrCpy $3 1
    ${If} $2 P<> 0
      System::Call "kernel32::WaitForSingleObject(p r2, i ${CLOSE_WAIT_MS}) i .r3"
      System::Call "kernel32::CloseHandle(p r2)"
    ${Else}
      ; Not allowed to wait on the process: wait for its window to go.
      StrCpy $4 0
      ${Do}
        IsWindow $0 0 window_gone
        Sleep 100
        IntOp $4 $4 + 100
      ${LoopUntil} $4 >= ${CLOSE_WAIT_MS}
      Goto waited
      window_gone:
        StrCpy $3 0
    ${EndIf}
  waited:
    ${If} $3 = 0
      ${If} $5 != ""
        FileWriteUTF16LE $9 "$5$\r$\n"
      ${EndIf}
      Goto again
    ${EndIf}
    MessageBox MB_OK|MB_ICONEXCLAMATION "Swaptide took the close but has not ended; it ends when \
        it has written its settings. Nothing was changed." /SD IDOK
  give_up:
    FileClose $9
    Call ${un}StartCopiesAgain
    ${If} $ServiceWasRunning = 1
      Call ${un}StartService
    ${EndIf}
    SetErrorLevel 2
    Quit
  done:
  FileClose $9
FunctionEnd

; Starts every copy CloseRunningCopies closed with the command line it had; sets $Restarted.
Function ${un}StartCopiesAgain
  StrCpy $Restarted 0
  ClearErrors
  FileOpen $9 "$PLUGINSDIR\copies.txt" r
  IfErrors done
  ${Do}
    ClearErrors
    FileReadUTF16LE $9 $0
    ${IfThen} ${Errors} ${|} ${ExitDo} ${|}
    ${TrimNewLines} $0 $0
    ${If} $0 != ""
      Exec $0
      IntOp $Restarted $Restarted + 1
    ${EndIf}
  ${Loop}
  FileClose $9
  done:
FunctionEnd
!macroend

Var ServiceWasRunning
!insertmacro STATION_FUNCTIONS ""
!insertmacro STATION_FUNCTIONS "un."

Section "Swaptide" SectionProgram
  SectionIn RO
  Call StopService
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
  ; Run in place (_?=, which takes the rest of the line, unquoted), so that whoever runs them gets
  ; the uninstaller's own result, not that of a stub that hands over to a copy and returns.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" \
      '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "Start at logon, scanning and minimised" SectionAutostart
  SetShellVarContext all
  CreateShortcut "$SMSTARTUP\Swaptide.lnk" "$INSTDIR\Swaptide.exe" "-start -min"
SectionEnd

; The service, with its settings under HKLM\Software\Merrowdale\Swaptide; started with Windows,
; and again 30 s after it fails, as the Linux unit is.
Section /o "Run as a service, without anyone logged on" SectionService
  SetRegView 64
  WriteRegExpandStr HKLM "${EVENT_SOURCE_KEY}" "EventMessageFile" "$INSTDIR\Swaptide.exe"
  ; Error, warning and information.
  WriteRegDWORD HKLM "${EVENT_SOURCE_KEY}" "TypesSupported" 7
  Push 0
  Call OpenService
  Call CloseService
  ; A new service starts now; one already registered is left running or stopped as it was.
  ${If} $2 P= 0
    StrCpy $ServiceWasRunning 1
    nsExec::ExecToLog '"$SYSDIR\sc.exe" create ${SERVICE} \
        binPath= "\"$INSTDIR\Swaptide.exe\" -service" start= auto DisplayName= Swaptide'
    Pop $0
  ${Else}
    Push ${SERVICE_CHANGE_CONFIG}
    Call OpenService
    System::Call "advapi32::ChangeServiceConfigW(p r2, i ${SERVICE_NO_CHANGE}, \
        i ${SERVICE_AUTO_START}, i ${SERVICE_NO_CHANGE}, w '$\"$INSTDIR\Swaptide.exe$\" -service', \
        p 0, p 0, p 0, p 0, p 0, p 0) i .r3"
    Call CloseService
    ${If} $3 <> 0
      StrCpy $0 0
    ${Else}
      StrCpy $0 1
    ${EndIf}
  ${EndIf}
  ${If} $0 != 0
    MessageBox MB_OK|MB_ICONSTOP "The Swaptide service could not be registered." /SD IDOK
    SetErrorLevel 2
    Abort "The Swaptide service could not be registered."
  ${EndIf}
  nsExec::ExecToLog '"$SYSDIR\sc.exe" description ${SERVICE} \
      "Renames received MSG satellite files in the directory its settings name"'
  Pop $0
  nsExec::ExecToLog '"$SYSDIR\sc.exe" failure ${SERVICE} reset= 86400 \
      actions= restart/30000/restart/30000/restart/30000'
  Pop $0
  ; An exit with a failure status counts as well as a crash (no such setting under Wine).
  nsExec::ExecToLog '"$SYSDIR\sc.exe" failureflag ${SERVICE} 1'
  Pop $0
SectionEnd

; What ran before runs again, and the service once it is registered.
Section "-Start again"
  ${If} $ServiceWasRunning = 1
    Call StartService
  ${EndIf}
  Call StartCopiesAgain
SectionEnd

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "Swaptide needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  StrCpy $Restarted 0
  ${GetParameters} $0
  ; /AUTOSTART ticks the Startup shortcut, /SERVICE the service, for silent installs; a service
  ; already registered stays so.
  ClearErrors
  ${GetOptions} $0 "/AUTOSTART" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SectionAutostart} ${SF_SELECTED}
  ${EndIf}
  ClearErrors
  ${GetOptions} $0 "/SERVICE" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SectionService} ${SF_SELECTED}
  ${EndIf}
  Push 0
  Call OpenService
  Call CloseService
  ${If} $2 P<> 0
    SectionSetFlags ${SectionService} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

; With /CLEANUP=PID, the copy the uninstaller leaves behind: once process PID has ended, it removes
; the uninstaller and the folder, and goes itself at the next restart.
Function un.onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/CLEANUP=" $1
  ${IfNot} ${Errors}
    IntOp $1 $1 + 0
    System::Call "kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i r1) p .r2"
    ${If} $2 P<> 0
      System::Call "kernel32::WaitForSingleObject(p r2, i ${CLOSE_WAIT_MS}) i"
      System::Call "kernel32::CloseHandle(p r2)"
    ${EndIf}
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete /REBOOTOK "$EXEPATH"
    Quit
  ${EndIf}
FunctionEnd

; The user's settings under HKCU\Software\Merrowdale, and the service's under HKLM, stay for a
; later install.
Section "Uninstall"
  Call un.StopService
  Call un.CloseRunningCopies
  ; The program first: while it cannot be removed, everything else stays, the service and the
  ; copies closed run again, and the uninstall says it failed.
  Delete "$INSTDIR\Swaptide.exe"
  ${If} ${FileExists} "$INSTDIR\Swaptide.exe"
    Call un.StartCopiesAgain
    ${If} $ServiceWasRunning = 1
      Call un.StartService
    ${EndIf}
    MessageBox MB_OK|MB_ICONSTOP "$INSTDIR\Swaptide.exe could not be removed; Swaptide stays \
        installed." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  Push ${SERVICE_DELETE}
  Call un.OpenService
  ${If} $2 P<> 0
    System::Call "advapi32::DeleteService(p r2) i"
  ${EndIf}
  Call un.CloseService
  SetShellVarContext all
  Delete "$SMSTARTUP\Swaptide.lnk"
  Delete "$SMPROGRAMS\Swaptide.lnk"
  SetRegView 64
  DeleteRegKey HKLM "${EVENT_SOURCE_KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Run in place, the uninstaller cannot delete itself: a copy of it in the temporary folder does
  ; that, and removes the folder, as soon as this process has ended.
  GetTempFileName $0
  Delete $0
  StrCpy $0 "$0.exe"
  CopyFiles /SILENT "$EXEPATH" $0
  System::Call "kernel32::GetCurrentProcessId() i .r1"
  Exec '"$0" /CLEANUP=$1 _?=$INSTDIR'
SectionEnd
