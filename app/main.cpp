/*
 * Answers a request for help on standard output and otherwise passes the argument list unchanged
 * to runApplication, whose result becomes the exit status.
 */
#include "ui/shell/app.h"

#include <cstdio>
#include <cstring>

using namespace quorbit;

namespace {

const char *const kHelp =
    "Uso: quorbit [--data <pasta>] [-nf]\n"
    "Terminal de balcão Quorbit: monta os pedidos e os envia ao PDV pela pasta\n"
    "Comandos da pasta de dados.\n"
    "\n"
    "  --data <pasta>  a pasta de dados (quorbit_module). Sem ela, a da variável\n"
    "                  QUORBIT_DATA; sem esta, quorbit_module ao lado do programa.\n"
    "                  O log (logQuorbitModule.txt) fica na pasta que a contém.\n"
    "  -nf             começa sem NFC-e (como forcaOffline=1); deve ser o primeiro\n"
    "                  argumento além de --data.\n"
    "  -h, --help      mostra esta ajuda e sai, sem abrir o terminal.\n"
    "\n"
    "As opções do Qt (por exemplo -platform) também valem.\n";

// Asked for help: the terminal does not start.
bool helpAsked(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0) {
            // Skips the value as well: for "--data -h" the index goes from 1 to 3, the loop ends
            // and the terminal starts. A "--data" with nothing after it just ends the loop.
            ++i;  // a folder named "-h" is still a folder
            continue;
        }
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-help") == 0)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    // Checked before runApplication, so help needs nothing but standard output.
    if (helpAsked(argc, argv)) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    return quorbit::runApplication(argc, argv);
}
