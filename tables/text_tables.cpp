/*
 * Holds the program's constant texts and numbers as one flat array of strings and hands them out
 * in order. The counts give each table's size, tableStart adds them up into a first index, and a
 * TableReader is just a position in the array that restore sets and each read moves on. Numbers
 * are stored as text and parsed when read. Nothing marks the end of a table, so a caller must know
 * how many items to take; only the end of the whole array stops a reader.
 */
#include "tables/text_tables.hpp"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/numbers/number_text.hpp"

namespace quatro {

namespace {

// Sizes in items, which must agree with the rows of the array below. The start of each later table
// is summed from them, so a wrong count moves the tables after it.
constexpr std::size_t patternCount = 30;
constexpr std::size_t weightCount = 15;
constexpr std::size_t separatorCount = 12;
constexpr std::size_t instructionCount = 18;
// Counts the remarks one by one, not the two records they are grouped in.
constexpr std::size_t remarkCount = 10;

// The tables as they are laid out, a row a record.
// clang-format off
constexpr std::array items = std::to_array<std::string_view>({
    // Scoring patterns, player 1 then player 2.
    "1111", " 111", "1 11", "11 1", "111 ", "  11", " 1 1", " 11 ", "1  1", "1 1 ", "11  ", "1   ", " 1  ", "  1 ", "   1",
    "2222", " 222", "2 22", "22 2", "222 ", "  22", " 2 2", " 22 ", "2  2", "2 2 ", "22  ", "2   ", " 2  ", "  2 ", "   2",
    // Their weights.
    "1E8", "1E4", "1E4", "1E4", "1E4", "100", "100", "100", "100", "100", "100", "1", "1", "1", "1",
    // Diagonal separator positions of the lines string.
    "98", "103", "109", "116", "123", "129", "134", "139", "145", "152", "159", "165",
    // Instructions: page 1, then page 2 and its empty last entry.
    "  O objectivo deste jogo e' colocar quatro fichas em linha em qualquer",
    "direccao (horizontal,vertical ou obliqua),evitando que o seu adversario",
    "faca o mesmo.",
    "  O menu tem cinco opcoes:A primeira serve para comecar o jogo e a se-",
    "gunda selecciona um ou dois jogadores.Caso escolha a opcao de um joga-",
    "dor deve de seguida introduzir o seu nome e decidir quem comeca primei-",
    "ro,o (C)omputador,o (J)ogador ou (A)leatoriamente.Para a opcao de dois",
    "jogadores deve introduzir os dois nomes e decidir quem comeca primeiro",
    "da seguinte forma: Jogador (1),Jogador (2) ou (A)leatoriamente.",
    "  A seguir tem ainda de escolher o nivel de dificuldade bastando para",
    "tal mover o cursor ate' ao nivel desejado com a barra de espacos e",
    "carregar em Return.",
    "  A terceira opcao da' acesso a uma demonstracao do jogo,a quarta a",
    "estas instrucoes e a quinta permite-lhe sair para o DOS.",
    "  Depois de comecar o jogo,a escolha da coluna onde se deseja colocar",
    "a ficha e' feita do mesmo modo que para o do nivel de dificuldade.",
    "  Para voltar ao menu basta premir ESC.",
    "",
    // The computer's remarks while it thinks: remarks 1 to 4 form one record
    // and 5 to 10 the next; the n-th remark is the n-th item from the start.
    "JA' COMPROU A ULTIMA ZIRKOLA?", "ESTE JOGO E' MUITO INTERESSANTE!", "SE VOCE GANHAR PAGO-LHE UM COPO",
    "QUE ME DIZ DO TEMPO QUE FAZ HOJE?",
    "QUAL E' A SUA MEDIA DE JOGOS GANHOS?", "NAO SE DEIXE GANHAR POR COMPUTADORES", "NADA DE FAZER TRUQUES!",
    "NAO FACA BATOTA!", "TENHA CUIDADO COMIGO,EU SEI GANHAR!", "PRECISA DE AJUDA?",
    // End-of-game remark sets, one remark of three lines per row.
    // DT
    "", "VOCES SAO GEMEOS OU QUE?!", "",
    "ASSIM NAO PODE SER,VOCES", "DOIS TEM DE DECIDIR QUAL", "E'O MELHOR!",
    "DESAFIO-OS PARA JOGAREM", "COMIGO E VER QUAL DOS DOIS", "E'REALMENTE O MELHOR!",
    // D0
    "PELO MENOS DESTA FORMA", "NAO HA'VENCEDORES NEM", "VENCIDOS!",
    "AINDA BEM QUE NAO E'", "FUTEBOL OU HAVERIA", "PROLONGAMENTO!",
    "DEVO TER UMA AVARIA NOS", "MEUS CIRCUITOS LOGICOS!", "",
    // D1
    "ISTO E'INCONCEBIVEL,QUE", "SAO CPU ME VALHA!", "",
    "NAO SE ADMIRE,ATE'OS", "COMPUTADORES SE ENGANAM!", "",
    "DAS DUAS UMA,OU VOCE E'", "DEMASIADO ESPERTO OU EU", "SOU DEMASIADO ESTUPIDO!",
    // D2
    "NAO ACREDITO! ALGUEM", "COM A MESMA INTELIGENCIA", "QUE EU!",
    "VOCE TEM TIDO LICOES", "COM OUTRO COMPUTADOR!", "",
    "ESTA FOI A ULTIMA VEZ QUE", "ISTO ACONTECEU!", "",
    // C0
    "VOCE JA'LEU O SEU", "HOROSCOPO PARA HOJE!", "",
    "NAO DESESPERE,HA'SEMPRE A", "HIPOTESE DE VOCE...", "VOLTAR A PERDER!",
    "VEJA LA'SE APRENDE ALGUMA", "COISA AO VER-ME JOGAR!", "",
    // C1
    "EXPERIMENTE JOGAR NO", "NIVEL MAIS FACIL,QUE", "TALVEZ GANHE (OU PERCA)!",
    "ISTO ASSIM E'DEMASIADO", "FACIL,NAO CONSEGUE FAZER", "MELHOR!",
    "VOCE ESTA'A PRECISAR", "DE FERIAS!", "",
    // C2
    "PORQUE NAO COMPRA O LIVRO", "COMO JOGAR O TORVELO", "EM 10 LICOES!",
    "POR FAVOR,NAO FACA UM", "RESET DO SISTEMA!", "",
    "NAO FIQUE A ESPERA DE EU", "LHE DAR UMA OPORTUNIDADE!", "",
    // H0
    "EU HOJE NAO ESTOU NOS", "MEUS DIAS!", "",
    "EU SO' QUERIA SABER QUAL", "E' A SENSACAO DE PERDER!", "",
    "ESTA'BEM,ESTA'BEM,ADMITO", "VOCE GANHOU!(MAS EU NAO", "DESISTO)",
    // H1
    "LEMBRE-SE QUE FUI EU QUE", "O DEIXEI GANHAR!", "",
    "ESPERO QUE NAO FACA UMA", "FESTA POR TER GANHO!", "",
    "", "   SEM COMENTARIOS!", "",
    // H2
    "POR FAVOR NO MENU ESCOLHA", "A OPCAO NUMERO 5!", "",
    "NAO SE PREOCUPE QUE EU", "NAO TENHO NENHUM VIRUS!", "",
    "LEMBRE-ME PARA EU TER UMA", "PALAVRINHA COM OS MEUS", "PROGRAMADORES!",
});
// clang-format on

constexpr std::size_t remarkSetItems = remarkSetCount * remarksPerSet * linesPerRemark;
// The array takes its size from its rows, so this stops the build when rows and counts disagree:
// 30 + 15 + 12 + 18 + 10 + 90 = 175. It compares totals only; an item moved from one table to
// another would pass here.
static_assert(items.size() ==
              patternCount + weightCount + separatorCount + instructionCount + remarkCount + remarkSetItems);

// Index of a table's first item. Each case adds the size of the table before it to that table's
// start, which gives 0, 30, 45, 57, 75 and 85. A new table needs its case here, its rows at the
// same place in the array, and the case after it changed to build on it.
constexpr std::size_t tableStart(Table table) {
    switch (table) {
        case Table::patterns: return 0;
        case Table::weights: return patternCount;
        case Table::separators: return tableStart(Table::weights) + weightCount;
        case Table::instructionLines: return tableStart(Table::separators) + separatorCount;
        case Table::remarks: return tableStart(Table::instructionLines) + instructionCount;
        case Table::remarkSets: return tableStart(Table::remarks) + remarkCount;
    }
    // Reached only by a value that names no table. It is one past the last item, so the next read
    // throws instead of returning some other table's text.
    return items.size();
}

}  // namespace

// Sets an absolute position, so where the reader stood before does not matter. The constructor
// relies on this too.
void TableReader::restore(Table table) { position_ = tableStart(table); }

// The view points into a string literal, so it stays valid after the reader is gone. When the read
// throws, the position is unchanged and a repeated call throws again.
std::string_view TableReader::nextText() {
    if (position_ >= items.size()) throw std::out_of_range("read past the last item of the text tables");
    return items[position_++];
}

// Takes the item through nextText, so the end check and the step forward are shared. The step
// comes before the parse: after std::invalid_argument the reader is already past the bad item, and
// a caller that wants it as text must restore and read up to it again.
double TableReader::nextNumber() {
    const std::string_view text = nextText();
    const std::optional<double> value = parseNumber(text);
    // The view is copied into a string because the message is built by joining strings.
    if (!value) throw std::invalid_argument("text table item is not a number: \"" + std::string(text) + "\"");
    return *value;
}

TableReader remarkSetReader(int set, int remarkNumber) {
    // Must come before the sum below, which would accept wrong pairs: set 0 with remark 4 skips 9
    // items and would land on the first remark of set 1.
    if (set < 0 || set >= remarkSetCount || remarkNumber < 1 || remarkNumber > remarksPerSet)
        throw std::out_of_range("no such end-of-game remark");
    TableReader reader(Table::remarkSets);
    // Items before the wanted remark, with the set counted from 0 and the remark from 1. Set 8,
    // remark 3 gives (8 * 3 + 3 - 1) * 3 = 78, which is item 85 + 78 = 163 of the array.
    const int skipped = (set * remarksPerSet + remarkNumber - 1) * linesPerRemark;
    // Reading is the only way to move a reader forward within a table. The largest skip is 87 of
    // the 90 items, so after the check above this cannot run off the end, and three lines remain
    // to be read.
    for (int item = 0; item < skipped; ++item) reader.nextText();
    // Returned by value: each caller gets a position of its own. It is not confined to the remark,
    // so a fourth read gives the first line of the next one, or throws after the last remark of
    // the last set.
    return reader;
}

}  // namespace quatro
