; The Windows installer of Ranvex, for the classroom's PCs.
;   makensis -INPUTCHARSET UTF8 -DVERSION=x.y.z -DFILES=<list.nsh> -DREMOVE=<list.nsh>
;            -DOUTFILE=<installer.exe> ranvex.nsi
; FILES and REMOVE install and remove exactly the files of the program folder as the
; build laid it out, so that the uninstaller takes away the program and nothing the PC
; keeps beside it.
;
; Silent, for a school that deploys by script:
;   Ranvex-Setup-x.y.z.exe /S /SHARED=\\server\juku\ /D=C:\juku\ranvex
; The program goes into <classroom>\ranvex, by default C:\Program Files\Ranvex\ranvex,
; where pupils' accounts read and run it but cannot change it (the folder's name picks
; the program's data folder on the share); <classroom>\パスデータ.txt, which names the
; shared folder, is written when there is none. What a pupil's session must write on the
; PC, the drills kept while the share is gone, goes to %ProgramData%\Ranvex, which the
; Users group may change. Uninstalling leaves the path file, the share and kept drills.
;
; Exit statuses besides 0: 2, the path file could not be written; 3, Ranvex in the
; program folder was still running (a silent run waits for it 30 seconds); 4, the Users
; group could not be given the right to change %ProgramData%\Ranvex.

; A 64-bit installer for the 64-bit programs (and for wine64, which runs no 32-bit program).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel admin
; The uninstaller and the installer signed as they are written, when a school's
; certificate is given (scripts/windows-sign tells).
!uninstfinalize '"${__FILEDIR__}/../../scripts/windows-sign" "%1"' = 0
!finalize '"${__FILEDIR__}/../../scripts/windows-sign" "%1"' = 0
SetCompressor /SOLID lzma

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include nsDialogs.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ranvex"

Name "Ranvex"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Ranvex\ranvex"
; Installed again, over the folder it is in, so that one program, one path file and its
; kept drills stay together on the PC.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Ranvex ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1041 "ProductName" "Ranvex"
VIAddVersionKey /LANG=1041 "FileDescription" "Ranvex のインストーラー"
VIAddVersionKey /LANG=1041 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "LegalCopyright" "Ranvex"

; The machine's data folder, %ProgramData%\Ranvex, once SetShellVarContext all has named $APPDATA so.
!define DATA_FOLDER "$APPDATA\Ranvex"
; The Users group by its well-known SID, which a Japanese Windows names in its own words.
!define USERS_SID "*S-1-5-32-545"
!define HELD_WAIT_SECONDS 30

Var Shared
Var SharedField
Var PathFile

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TITLE "Ranvex ${VERSION} のインストール"
!define MUI_WELCOMEPAGE_TEXT "計算の順序の練習プログラム Ranvex をこの PC に入れます。$\r$\n$\r$\n次の画面で、プログラムを入れるフォルダ（ふつうは $PROGRAMFILES64\Ranvex\ranvex）と、教室の共有フォルダを決めます。"
!insertmacro MUI_PAGE_WELCOME
!define MUI_DIRECTORYPAGE_TEXT_TOP "プログラムを入れるフォルダです。フォルダの名前（ふつうは ranvex）で、共有フォルダの中の成績のフォルダが決まります。その上のフォルダにパスデータ.txt を置きます。"
!insertmacro MUI_PAGE_DIRECTORY
Page custom SharedPage SharedPageLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/SHARED=" $Shared
  ${If} ${Errors}
    StrCpy $Shared ""
  ${EndIf}
FunctionEnd

; Windows lets no one open a running program's file for writing, as installing over it or
; removing it must: while ranvex.exe or ranvex-data.exe in the program folder is held so,
; asks for Ranvex to be closed, or, silently, waits for it a while; then ends with
; status 3, nothing changed.
!macro HeldFile path
  ${If} $R0 == ""
  ${AndIf} ${FileExists} "${path}"
    ClearErrors
    FileOpen $R2 "${path}" a
    ${If} ${Errors}
      StrCpy $R0 "${path}"
    ${Else}
      FileClose $R2
    ${EndIf}
  ${EndIf}
!macroend
!macro WaitForClosed un
  Function ${un}WaitForClosed
    StrCpy $R1 0
    ${Do}
      StrCpy $R0 ""
      !insertmacro HeldFile "$INSTDIR\ranvex.exe"
      !insertmacro HeldFile "$INSTDIR\ranvex-data.exe"
      ${If} $R0 == ""
        Return
      ${EndIf}
      ${If} ${Silent}
        ${If} $R1 >= ${HELD_WAIT_SECONDS}
          SetErrorLevel 3
          Quit
        ${EndIf}
        Sleep 1000
        IntOp $R1 $R1 + 1
      ${ElseIf} ${Cmd} `MessageBox MB_ICONEXCLAMATION|MB_RETRYCANCEL "$R0 が使われています。$\r$\nRanvex を閉じてから「再試行」を押してください。「キャンセル」を押すと、何も変えずに終わります。" IDCANCEL`
        SetErrorLevel 3
        Quit
      ${EndIf}
    ${Loop}
  FunctionEnd
!macroend
!insertmacro WaitForClosed ""
!insertmacro WaitForClosed "un."

; The path file beside the program folder.
Function FindPathFile
  ${GetParent} "$INSTDIR" $0
  StrCpy $PathFile "$0\パスデータ.txt"
FunctionEnd

Function SharedPage
  Call FindPathFile
  ${If} ${FileExists} "$PathFile"
    Abort ; the PC is set up already: its path file stays as it is
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "共有フォルダ" "教室のどの PC からも見える共有フォルダを指定してください。"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 36u "名簿、共通データ、音フォルダ、成績のある共有フォルダです（例: \\server\juku\）。$\r$\n$PathFile に書きます。"
  Pop $0
  ${NSD_CreateText} 0 44u 78% 13u "$Shared"
  Pop $SharedField
  ${NSD_CreateBrowseButton} 80% 43u 20% 15u "参照..."
  Pop $0
  ${NSD_OnClick} $0 BrowseShared
  nsDialogs::Show
FunctionEnd

Function BrowseShared
  ${NSD_GetText} $SharedField $0
  nsDialogs::SelectFolderDialog "共有フォルダを選んでください" "$0"
  Pop $0
  ${If} $0 != error
    ${NSD_SetText} $SharedField "$0"
  ${EndIf}
FunctionEnd

Function SharedPageLeave
  ${NSD_GetText} $SharedField $Shared
  ${If} $Shared == ""
    MessageBox MB_ICONEXCLAMATION|MB_OK "共有フォルダを指定してください。"
    Abort
  ${EndIf}
FunctionEnd

Section "Ranvex"
  Call WaitForClosed
  !include "${FILES}"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Ranvex"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Ranvex"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ranvex.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  SetShellVarContext all
  ; Pupils' sessions keep drills here while the share is gone: the one place on the PC
  ; where the Users group may change files. The program folder keeps the rights it
  ; inherits, which let pupils read and run the programs but not change them.
  CreateDirectory "${DATA_FOLDER}"
  nsExec::ExecToLog '"$SYSDIR\icacls.exe" "${DATA_FOLDER}" /grant ${USERS_SID}:(OI)(CI)M'
  Pop $0
  ${If} $0 != 0
    DetailPrint "${DATA_FOLDER} を Users が変更できるようにできませんでした（$0）"
    ${IfNot} ${Silent}
      MessageBox MB_ICONEXCLAMATION|MB_OK "${DATA_FOLDER} を Users グループが変更できるようにできませんでした。$\r$\n共有フォルダに書けないときの成績を、この PC に残せません。"
    ${EndIf}
    SetErrorLevel 4
  ${EndIf}

  ; Shortcuts for every pupil's account of the PC, which start the program in its own
  ; folder, the folder they are made in.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\Ranvex"
  CreateShortCut "$SMPROGRAMS\Ranvex\Ranvex.lnk" "$INSTDIR\ranvex.exe"
  CreateShortCut "$SMPROGRAMS\Ranvex\Ranvex のアンインストール.lnk" "$INSTDIR\uninstall.exe"
  CreateShortCut "$DESKTOP\Ranvex.lnk" "$INSTDIR\ranvex.exe"

  ; The path file, written by the data tool in code page 932 as the program reads it;
  ; one that is there already is the school's own and is kept. Without a shared folder
  ; (a silent install without /SHARED=) the school provides the file itself.
  Call FindPathFile
  ${IfNot} ${FileExists} "$PathFile"
  ${AndIf} $Shared != ""
    ; A "\" before the closing quote would escape it on the command line: the tool puts
    ; the final separator back.
    ${Do}
      StrCpy $0 "$Shared" 1 -1
      ${If} $0 != "\"
        ${Break}
      ${EndIf}
      StrCpy $Shared "$Shared" -1
    ${Loop}
    DetailPrint "パスデータ.txt: $Shared\"
    nsExec::ExecToLog '"$INSTDIR\ranvex-data.exe" setup --shared "$Shared"'
    Pop $0
    ${If} $0 != 0
      DetailPrint "パスデータ.txt を書けませんでした（$0）"
      ${IfNot} ${Silent}
        MessageBox MB_ICONEXCLAMATION|MB_OK "$PathFile を書けませんでした。$\r$\n共有フォルダを一行目に書いたパスデータ.txt を置いてください。"
      ${EndIf}
      SetErrorLevel 2
    ${EndIf}
  ${EndIf}
SectionEnd

; Drills this PC finished while the share could not be written wait in the folder on the
; stack until a later start delivers them: such a file stays, and the folder with it. An
; empty one goes, so that the folder can go.
Function un.KeptDrills
  Pop $R0
  StrCpy $R1 "$R0\成績累積データ未送信.dat"
  ${If} ${FileExists} "$R1"
    FileOpen $R2 "$R1" r
    FileSeek $R2 0 END $R3
    FileClose $R2
    ${If} $R3 == 0
      Delete "$R1"
      Delete "$R0\成績累積データ送信中.dat"
    ${ElseIfNot} ${Silent}
      MessageBox MB_ICONEXCLAMATION|MB_OK "この PC で記録して、まだ共有フォルダに書いていない成績が $R1 に残っています。このファイルとフォルダは消しません。"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Call un.WaitForClosed
  !include "${REMOVE}"
  Delete "$INSTDIR\uninstall.exe"
  SetShellVarContext all
  ${GetFileName} "$INSTDIR" $3
  Push "$INSTDIR"
  Call un.KeptDrills
  Push "${DATA_FOLDER}\$3"
  Call un.KeptDrills
  ; Only an empty folder goes: anything else the PC keeps there stays.
  RMDir "$INSTDIR"
  RMDir "${DATA_FOLDER}\$3"
  RMDir "${DATA_FOLDER}"
  Delete "$SMPROGRAMS\Ranvex\Ranvex.lnk"
  Delete "$SMPROGRAMS\Ranvex\Ranvex のアンインストール.lnk"
  RMDir "$SMPROGRAMS\Ranvex"
  Delete "$DESKTOP\Ranvex.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
