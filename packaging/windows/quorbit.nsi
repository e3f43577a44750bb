; The terminal's installer for Windows (Debian's makensis), made by
; scripts/windows.sh:
;   makensis -DVERSION=1.0.0 -DSTAGE=<programs and Qt's libraries>
;            -DDEMO=<demo quorbit_module> -DOUTFILE=<quorbit-setup-1.0.0.exe> quorbit.nsi
;
; The programs go to Program Files\Quorbit. The data folder is
; %ProgramData%\Quorbit\quorbit_module: the demo data is copied there only
; when the folder does not exist, and neither an upgrade nor the uninstaller
; ever touches it. Silent for a technician: quorbit-setup-<version>.exe /S,
; with /INICIAR the terminal also starts with Windows (the counter's kiosk).

; A 64-bit installer: it runs on a Wine or Windows without the 32-bit layer.
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "x64.nsh"

!ifndef VERSION
  !error "VERSION is not defined"
!endif

Name "Quorbit ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quorbit"
InstallDirRegKey HKLM "Software\Quorbit" "InstallDir"
RequestExecutionLevel admin
BrandingText "Quorbit ${VERSION}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorbit"
!define DATA "$APPDATA\Quorbit\quorbit_module"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\quorbit.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Abrir o terminal"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Terminal" SecTerminal
  SectionIn RO
  ; An upgrade replaces the programs and Qt's libraries whole; the data stays.
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\sqldrivers"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\imageformats"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"

  ; The data folder: the demo data only when there is none yet.
  ${IfNot} ${FileExists} "${DATA}\*.*"
    SetOutPath "${DATA}"
    File /r "${DEMO}\*.*"
  ${EndIf}
  ; The terminal runs as the counter's user, who must write its data and log.
  ; S-1-5-32-545 is the local Users group in every language of Windows.
  nsExec::Exec 'icacls "$APPDATA\Quorbit" /grant *S-1-5-32-545:(OI)(CI)M /T /Q'
  Pop $0

  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\Quorbit"
  CreateShortCut "$SMPROGRAMS\Quorbit\Quorbit.lnk" "$INSTDIR\quorbit.exe"
  CreateShortCut "$SMPROGRAMS\Quorbit\Tela de preparo.lnk" "$INSTDIR\quorbit-preparo.exe"
  CreateShortCut "$SMPROGRAMS\Quorbit\Pasta de dados.lnk" "$APPDATA\Quorbit"
  CreateShortCut "$SMPROGRAMS\Quorbit\Desinstalar o Quorbit.lnk" "$INSTDIR\uninstall.exe"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "Software\Quorbit" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "Software\Quorbit" "DataDir" "${DATA}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quorbit"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Quorbit"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorbit.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "Iniciar com o Windows" SecStartup
  CreateShortCut "$SMSTARTUP\Quorbit.lnk" "$INSTDIR\quorbit.exe"
SectionEnd

Section "-Without autostart"
  ; Unticked on the components page: no start with Windows any more.
  ${IfNot} ${SectionIsSelected} ${SecStartup}
    Delete "$SMSTARTUP\Quorbit.lnk"
  ${EndIf}
SectionEnd

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "O Quorbit precisa do Windows de 64 bits." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  ; %ProgramData% and the Start menu of every user of the PC.
  SetShellVarContext all
  ; /INICIAR: start with Windows, also in silent mode. An upgrade keeps
  ; the start with Windows an earlier installation set up.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/INICIAR" $1
  ${IfNot} ${Errors}
  ${OrIf} ${FileExists} "$SMSTARTUP\Quorbit.lnk"
    SectionGetFlags ${SecStartup} $2
    IntOp $2 $2 | ${SF_SELECTED}
    SectionSetFlags ${SecStartup} $2
  ${EndIf}
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecTerminal} "O terminal, a tela de preparo, a cópia de segurança e as bibliotecas do Qt."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecStartup} "Abre o terminal ao entrar no Windows (o quiosque do balcão)."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
  ; The data folder (%ProgramData%\Quorbit) stays: sales, journal and log.
  Delete "$SMSTARTUP\Quorbit.lnk"
  RMDir /r "$SMPROGRAMS\Quorbit"
  RMDir /r "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Quorbit"
SectionEnd
