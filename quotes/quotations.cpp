/*
 * Holds the viewer's fixed texts and turns a page of quotations into the string its text box
 * shows. The form walks the page table once while it is built, calls PageText for each page and
 * uses the captions as tab titles; PageText in turn formats entry by entry through
 * FormatQuotation. The sayings and the web address go straight to labels and to the link opener.
 * The accented literals must be compiled as UTF-8, because the form decodes them as such. Nothing
 * here changes after it is set up, so there is no state to reset between calls.
 */
#include "quotes/quotations.h"

namespace dvt2 {

// Title of the last tab, which the form adds after the quotation pages. A const at namespace scope
// is private to its source file unless it was first declared extern, so this and the constants
// below rely on the header included above to be visible to the form.
const char* const kSayingsCaption = "Ditados Vivos";
// The form shows these in order, one centred line each, as Label2 to Label5. The size is tied to
// the loop in SayingsPage, which counts to four by itself: a fifth saying needs a larger array, a
// longer loop and new positions, since its line would run from y = 224 to 252 and cover the "Home
// Page:" line at 240. With fewer than four texts the remaining pointers would be null and their
// labels blank.
const std::array<const char*, 4> kSayings = { "Devagar se vai ao longe.", "A união faz a força.",
    "Querer é poder.", "Quem espera sempre alcança." };
// The full address with its scheme. It is what both clickable labels pass to openUrl and what the
// failure message prints, so the user can type it in by hand when no browser opens.
const char* const kMakerWebAddress = "https://www.example.org/ditados-vivos/";
// The short form, for display only: it is the text of Label7 and is never opened. Keep it in step
// with the address above, as neither is derived from the other.
const char* const kMakerWebLabel = "www.example.org/ditados-vivos";

namespace {
// Stands in the author's place for entries without a known author; the first three pages use it
// throughout. It is printed like any author, so a line ends in "(Provérbio popular)".
constexpr const char* kProverb = "Provérbio popular";
} // namespace

// Gives the form its pages in tab order. The reference stays valid until the program ends, so a
// caller may keep it, or pointers into it, without copying.
const std::vector<QuotationPage>& QuotationPages()
{
    // Built on the first call and kept; the language makes that first call safe against a second
    // thread arriving at the same time. Each page is a caption and its list, each entry the
    // quotation and then its author. Swapped strings would still compile and would print the
    // author first. Order counts at both levels: pages become tabs 0 to 8, matched by position to
    // the box names in the form, and entries become lines from top to bottom. Where a long text is
    // split into two literals they join without a gap, so the first must end in a space.
    static const std::vector<QuotationPage> pages = {
        { "Provérbios I",
            {
                { "Água mole em pedra dura, tanto bate até que fura.", kProverb },
                { "Mais vale um pássaro na mão do que dois voando.", kProverb },
                { "De grão em grão a galinha enche o papo.", kProverb },
                { "Em boca fechada não entra mosca.", kProverb },
                { "Cão que ladra não morde.", kProverb },
                { "Quem vê cara não vê coração.", kProverb },
                { "A pressa é inimiga da perfeição.", kProverb },
                { "Deus ajuda quem cedo madruga.", kProverb },
                { "Quem semeia ventos colhe tempestades.", kProverb },
                { "Mais vale tarde do que nunca.", kProverb },
                { "Diz-me com quem andas e dir-te-ei quem és.", kProverb },
                { "Quem conta um conto aumenta um ponto.", kProverb },
                { "Casa de ferreiro, espeto de pau.", kProverb },
                { "Filho de peixe sabe nadar.", kProverb },
                { "Em terra de cego, quem tem um olho é rei.", kProverb },
                { "Cada macaco no seu galho.", kProverb },
                { "Quem não tem cão caça com gato.", kProverb },
            } },
        { "Provérbios II",
            {
                { "A cavalo dado não se olham os dentes.", kProverb },
                { "Depois da tempestade vem a bonança.", kProverb },
                { "O hábito não faz o monge.", kProverb },
                { "Nem tudo o que reluz é ouro.", kProverb },
                { "Quem tudo quer tudo perde.", kProverb },
                { "Gato escaldado tem medo de água fria.", kProverb },
                { "Uma andorinha só não faz verão.", kProverb },
                { "Águas passadas não movem moinhos.", kProverb },
                { "Quem ri por último ri melhor.", kProverb },
                { "Mais vale prevenir do que remediar.", kProverb },
                { "Não há bem que sempre dure, nem mal que nunca acabe.", kProverb },
                { "A ocasião faz o ladrão.", kProverb },
                { "Onde há fumo, há fogo.", kProverb },
                { "Longe da vista, longe do coração.", kProverb },
                { "Amigos, amigos, negócios à parte.", kProverb },
                { "Quem avisa amigo é.", kProverb },
                { "O peixe morre pela boca.", kProverb },
            } },
        { "Provérbios III",
            {
                { "Pela obra se conhece o obreiro.", kProverb },
                { "Quem canta seus males espanta.", kProverb },
                { "Quem não arrisca não petisca.", kProverb },
                { "Tristezas não pagam dívidas.", kProverb },
                { "O saber não ocupa lugar.", kProverb },
                { "Roma não se fez num dia.", kProverb },
                { "Antes só do que mal acompanhado.", kProverb },
                { "Não deixes para amanhã o que podes fazer hoje.", kProverb },
                { "Há males que vêm por bem.", kProverb },
                { "O que os olhos não veem o coração não sente.", kProverb },
                { "Cada cabeça, sua sentença.", kProverb },
                { "A mentira tem perna curta.", kProverb },
                { "Boa romaria faz quem em sua casa está em paz.", kProverb },
                { "Em abril, águas mil.", kProverb },
                { "Pelo São Martinho, prova o teu vinho.", kProverb },
                { "Março, marçagão, de manhã inverno, à tarde verão.", kProverb },
                { "Ano de nevão, ano de pão.", kProverb },
            } },
        { "Poetas de Portugal",
            {
                { "Amor é fogo que arde sem se ver.", "Luís de Camões" },
                { "Mudam-se os tempos, mudam-se as vontades.", "Luís de Camões" },
                { "Transforma-se o amador na cousa amada.", "Luís de Camões" },
                { "Um fraco rei faz fraca a forte gente.", "Luís de Camões, Os Lusíadas" },
                { "Por mares nunca de antes navegados.", "Luís de Camões, Os Lusíadas" },
                { "Aqui, onde a terra se acaba e o mar começa.", "Luís de Camões, Os Lusíadas" },
                { "Tudo vale a pena se a alma não é pequena.", "Fernando Pessoa, Mensagem" },
                { "Deus quer, o homem sonha, a obra nasce.", "Fernando Pessoa, Mensagem" },
                { "Ó mar salgado, quanto do teu sal são lágrimas de Portugal!", "Fernando Pessoa, Mensagem" },
                { "O poeta é um fingidor.", "Fernando Pessoa, Autopsicografia" },
                { "Para ser grande, sê inteiro.", "Ricardo Reis, heterônimo de Fernando Pessoa" },
                { "Não sou nada. Nunca serei nada. À parte isso, tenho em mim todos os sonhos do mundo.",
                    "Álvaro de Campos, heterônimo de Fernando Pessoa" },
                { "Não te amo, quero-te: o amor vem da alma.", "Almeida Garrett, Folhas Caídas" },
                { "Na mão de Deus, na sua mão direita, descansou afinal meu coração.", "Antero de Quental" },
                { "Ser poeta é ser mais alto, é ser maior do que os homens!", "Florbela Espanca" },
                { "Nas nossas ruas, ao anoitecer, há tal soturnidade, há tal melancolia.", "Cesário Verde" },
            } },
        { "Letras do Brasil",
            {
                { "Ao vencedor, as batatas!", "Machado de Assis, Quincas Borba" },
                { "Matamos o tempo; o tempo nos enterra.",
                    "Machado de Assis, Memórias Póstumas de Brás Cubas" },
                { "Não tive filhos, não transmiti a nenhuma criatura o legado da nossa miséria.",
                    "Machado de Assis, Memórias Póstumas de Brás Cubas" },
                { "Minha terra tem palmeiras, onde canta o sabiá.", "Gonçalves Dias, Canção do Exílio" },
                { "A vida é combate, que os fracos abate, que os fortes, os bravos, só pode exaltar.",
                    "Gonçalves Dias, Canção do Tamoio" },
                { "Auriverde pendão de minha terra, que a brisa do Brasil beija e balança.",
                    "Castro Alves, O Navio Negreiro" },
                { "Ora (direis) ouvir estrelas!", "Olavo Bilac" },
                { "Última flor do Lácio, inculta e bela.", "Olavo Bilac, Língua Portuguesa" },
                { "Ama, com fé e orgulho, a terra em que nasceste!", "Olavo Bilac, A Pátria" },
                { "A justiça atrasada não é justiça, senão injustiça qualificada e manifesta.",
                    "Rui Barbosa, Oração aos Moços" },
                { "De tanto ver triunfar as nulidades, o homem chega a desanimar da virtude.",
                    "Rui Barbosa" },
                { "O sertanejo é, antes de tudo, um forte.", "Euclides da Cunha, Os Sertões" },
                { "A mão que afaga é a mesma que apedreja.", "Augusto dos Anjos, Versos Íntimos" },
                { "Vais encontrar o mundo, disse-me meu pai, à porta do Ateneu. Coragem para a luta.",
                    "Raul Pompeia, O Ateneu" },
                { "Pouca saúde e muita saúva, os males do Brasil são.", "Mário de Andrade, Macunaíma" },
                { "Liberdade, ainda que tardia.", "Lema da Inconfidência Mineira" },
            } },
        { "Antiguidade",
            {
                { "Só sei que nada sei.", "Sócrates" },
                { "Conhece-te a ti mesmo.", "Inscrição do templo de Delfos" },
                { "Ninguém se banha duas vezes no mesmo rio.", "Heráclito" },
                { "O homem é a medida de todas as coisas.", "Protágoras" },
                { "O homem é um animal político.", "Aristóteles" },
                { "A amizade é uma alma em dois corpos.", "Aristóteles" },
                { "A esperança é o sonho do homem acordado.", "Aristóteles" },
                { "A arte é longa, a vida é breve.", "Hipócrates" },
                { "Dai-me um ponto de apoio e eu moverei o mundo.", "Arquimedes" },
                { "Vim, vi e venci.", "Júlio César" },
                { "A sorte está lançada.", "Júlio César" },
                { "A sorte favorece os audazes.", "Virgílio, Eneida" },
                { "O amor tudo vence.", "Virgílio, Bucólicas" },
                { "Colhe o dia, e confia o menos possível no amanhã.", "Horácio" },
                { "Errar é humano.", "Sêneca" },
                { "Enquanto há vida, há esperança.", "Cícero" },
                { "Mente sã em corpo são.", "Juvenal" },
                { "O homem é o lobo do homem.", "Plauto" },
            } },
        { "Pensadores",
            {
                { "Penso, logo existo.", "René Descartes" },
                { "O coração tem razões que a própria razão desconhece.", "Blaise Pascal" },
                { "Saber é poder.", "Francis Bacon" },
                { "Se vi mais longe, foi por estar sobre ombros de gigantes.", "Isaac Newton" },
                { "E no entanto ela se move.", "Galileu Galilei, segundo a tradição" },
                { "A natureza não dá saltos.", "Gottfried Leibniz" },
                { "Na natureza nada se cria, nada se perde, tudo se transforma.", "Antoine Lavoisier" },
                { "O homem nasce livre, e por toda parte encontra-se a ferros.", "Jean-Jacques Rousseau" },
                { "A paciência é amarga, mas o seu fruto é doce.", "Jean-Jacques Rousseau" },
                { "O estilo é o próprio homem.", "Buffon" },
                { "Dize-me o que comes e te direi quem és.", "Brillat-Savarin" },
                { "Tempo é dinheiro.", "Benjamin Franklin" },
                { "Neste mundo nada é certo, exceto a morte e os impostos.", "Benjamin Franklin" },
                { "A vida só pode ser compreendida olhando para trás, mas só pode ser vivida olhando para a "
                  "frente.",
                    "Søren Kierkegaard" },
                { "O que não me mata torna-me mais forte.", "Friedrich Nietzsche" },
                { "O gênio é um por cento de inspiração e noventa e nove por cento de transpiração.",
                    "Thomas Edison" },
            } },
        { "Oriente e Escrituras",
            {
                { "Uma viagem de mil léguas começa com um único passo.", "Lao-Tsé" },
                { "Quem conhece os outros é sábio; quem conhece a si mesmo é iluminado.", "Lao-Tsé" },
                { "Não faças aos outros o que não queres que te façam.", "Confúcio" },
                { "Aprender sem pensar é inútil; pensar sem aprender é perigoso.", "Confúcio" },
                { "É melhor acender uma vela do que amaldiçoar a escuridão.", "Provérbio chinês" },
                { "Quem faz uma pergunta é tolo por cinco minutos; quem não a faz é tolo para sempre.",
                    "Provérbio chinês" },
                { "No princípio era o Verbo.", "Evangelho segundo João" },
                { "Conhecereis a verdade, e a verdade vos libertará.", "Evangelho segundo João" },
                { "Amai-vos uns aos outros.", "Evangelho segundo João" },
                { "Nem só de pão vive o homem.", "Evangelho segundo Mateus" },
                { "Pedi e dar-se-vos-á; buscai e achareis.", "Evangelho segundo Mateus" },
                { "Não julgueis, para não serdes julgados.", "Evangelho segundo Mateus" },
                { "Os últimos serão os primeiros.", "Evangelho segundo Mateus" },
                { "Tudo tem o seu tempo debaixo do céu.", "Eclesiastes" },
                { "Vaidade das vaidades, tudo é vaidade.", "Eclesiastes" },
                { "A resposta branda desvia o furor.", "Livro dos Provérbios" },
            } },
        { "Literatura Universal",
            {
                { "Ser ou não ser, eis a questão.", "William Shakespeare, Hamlet" },
                { "Há mais coisas entre o céu e a terra do que sonha a nossa vã filosofia.",
                    "William Shakespeare, Hamlet" },
                { "O mundo inteiro é um palco.", "William Shakespeare, Como Gostais" },
                { "Deixai toda a esperança, vós que entrais.", "Dante Alighieri, A Divina Comédia" },
                { "Diz-me com quem andas, dir-te-ei quem és.", "Miguel de Cervantes, Dom Quixote" },
                { "A pena é a língua da alma.", "Miguel de Cervantes" },
                { "A beleza salvará o mundo.", "Fiódor Dostoiévski, O Idiota" },
                { "Todas as famílias felizes se parecem; cada família infeliz é infeliz à sua maneira.",
                    "Liev Tolstói, Ana Karênina" },
                { "Ó tempo, suspende o teu voo!", "Alphonse de Lamartine, O Lago" },
                { "Nada é mais poderoso do que uma ideia cujo tempo chegou.", "Victor Hugo" },
                { "Luz, mais luz!", "Goethe, últimas palavras segundo a tradição" },
                { "Sobre a nudez forte da verdade, o manto diáfano da fantasia.",
                    "Eça de Queirós, A Relíquia" },
                { "Palavras sem obras são tiro sem bala: atroam, mas não ferem.",
                    "Padre António Vieira, Sermão da Sexagésima" },
                { "Para falar ao vento bastam palavras; para falar ao coração são necessárias obras.",
                    "Padre António Vieira, Sermão da Sexagésima" },
                { "Um por todos, todos por um.", "Alexandre Dumas, Os Três Mosqueteiros" },
                { "É preciso cultivar o nosso jardim.", "Voltaire, Cândido" },
            } },
    };
    // The same object on every call, not a copy.
    return pages;
}

// Makes one line of a page: the quotation, a space, and the author in round brackets, as in "Cão
// que ladra não morde. (Provérbio popular)". Both parts are copied unchanged, so the final stop
// belongs to the table's text. An empty author would still leave its brackets, as " ()".
std::string FormatQuotation(const Quotation& quotation)
{
    // The first operand has to be a std::string: it makes every + after it join text, where two
    // plain character pointers could not be added.
    return std::string(quotation.text) + " (" + quotation.author + ")";
}

// Joins a page's quotations, one per line, in table order. "Provérbios I" has 17 entries and so
// gives 17 lines with 16 line breaks between them. Lines are not cut to a width here; the text box
// wraps the long ones. A page without quotations gives an empty string.
std::string PageText(const QuotationPage& page)
{
    std::string text;
    for (const Quotation& q : page.quotations) {
        // The break goes before every entry but the first, so the text neither starts nor ends
        // with a blank line. Testing the text instead of an index works because a formatted entry
        // is never empty: it holds at least the space and the brackets.
        if (!text.empty())
            text += '\n';
        text += FormatQuotation(q);
    }
    return text;
}

} // namespace dvt2
