#!/usr/bin/env bash
# Plays the PDV on another PC: watches the commands folder through
# smbclient (or, with "local", the folder itself) and answers every command
# "OK" with its own tipo, the way the PDV writes an answer: whole, under a
# temporary name, then renamed. After each answer prints
#   ANSWERED <id> <ns since the epoch>
# once the rename returned.
#   pdv_player.sh smb //127.0.0.1/Comandos PORT USER%PASSWORD
#   pdv_player.sh local FOLDER
set -u
mode=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
declare -A seen

smb() { smbclient "$share" -p "$port" -U "$auth" -m SMB3 -c "$1" 2>/dev/null; }

if [ "$mode" = smb ]; then
    share=$2 port=$3 auth=$4
else
    folder=$2
fi

answer_xml() {
    printf '<?xml version="1.0" encoding="utf-8"?>\n<QUORBIT><tipo>%s</tipo><resposta>OK</resposta><mensagem></mensagem></QUORBIT>\n' "$1"
}

while true; do
    if [ "$mode" = smb ]; then
        names=$(smb 'ls COMANDO*.xml' | grep -o 'COMANDO[0-9]*\.xml' || true)
    else
        names=$(cd "$folder" && ls COMANDO*.xml 2>/dev/null || true)
    fi
    for name in $names; do
        id=${name#COMANDO}; id=${id%.xml}
        [ -n "${seen[$id]:-}" ] && continue
        if [ "$mode" = smb ]; then
            smb "get $name $work/cmd.xml" >/dev/null || continue
        else
            cp "$folder/$name" "$work/cmd.xml" 2>/dev/null || continue
        fi
        tipo=$(grep -o '<tipo>[0-9]*</tipo>' "$work/cmd.xml" | head -1 | tr -dc 0-9)
        [ -n "$tipo" ] || continue
        seen[$id]=1
        answer_xml "$tipo" > "$work/ans.xml"
        if [ "$mode" = smb ]; then
            smb "put $work/ans.xml RESPOSTA$id.tmp; rename RESPOSTA$id.tmp RESPOSTA$id.xml" >/dev/null
        else
            cp "$work/ans.xml" "$folder/RESPOSTA$id.tmp" && mv "$folder/RESPOSTA$id.tmp" "$folder/RESPOSTA$id.xml"
        fi
        echo "ANSWERED $id $(date +%s%N)"
    done
    sleep 0.05
done
