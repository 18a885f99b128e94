<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>linea_comando</name>
    <message>
        <source>Usage: quintavelo [options] [FILE]</source>
        <translation>Utilizzo: quintavelo [opzioni] [FILE]</translation>
    </message>
    <message>
        <source>Try &quot;quintavelo --help&quot; for more information.</source>
        <translation>Per saperne di più: &quot;quintavelo --help&quot;.</translation>
    </message>
    <message>
        <source>Explore the escape-time picture of z &lt;- z^2 + c.
With a FILE, the window opens it as CARICA does once a file is chosen:
it shows the file&apos;s parameters and draws its view.</source>
        <translation>Esplora l&apos;immagine a tempo di fuga di z &lt;- z^2 + c.
Con un FILE, la finestra lo apre come fa CARICA una volta scelto il file:
ne mostra i parametri e ne disegna la vista.</translation>
    </message>
    <message>
        <source>A parameter file (.qvl) to open.</source>
        <translation>Un file di parametri (.qvl) da aprire.</translation>
    </message>
    <message>
        <source>one file at most, not %1</source>
        <translation>al massimo un file, non %1</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Mostra questa guida ed esce.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Mostra la versione ed esce.</translation>
    </message>
</context>
<context>
    <name>quintavelo_render</name>
    <message>
        <source>%1 s</source>
        <comment>time left</comment>
        <translation>%1 S</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <comment>time left</comment>
        <translation>%1 MIN %2 S</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <comment>time left</comment>
        <translation>%1 H %2 MIN</translation>
    </message>
    <message>
        <source>%1%  row %2 of %3  %4 left</source>
        <comment>progress: percent, rows done, rows in all, time left</comment>
        <translation>%1%  RIGA %2 DI %3  ANCORA %4</translation>
    </message>
    <message>
        <source>invalid number of iterations: %1 (1 to %2)</source>
        <translation>NUMERO DI ITERAZIONI NON VALIDO: %1 (DA 1 A %2)</translation>
    </message>
    <message>
        <source>--iterations raises it (up to %1)</source>
        <translation>--iterations LO ALZA (FINO A %1)</translation>
    </message>
    <message>
        <source>this is the largest limit</source>
        <translation>È IL LIMITE PIÙ ALTO</translation>
    </message>
    <message>
        <source>%1% of the samples reached the step limit, %2, without escaping or settling into a cycle; %3</source>
        <translation>IL %1% DEI CAMPIONI HA RAGGIUNTO IL LIMITE DI PASSI, %2, SENZA FUGGIRE NÉ FERMARSI IN UN CICLO; %3</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>MEMORIA INSUFFICIENTE</translation>
    </message>
    <message>
        <source>the picture could not be made</source>
        <translation>ERRORE NEL CALCOLO DELL&apos;IMMAGINE</translation>
    </message>
    <message>
        <source>PNG encoder failure</source>
        <translation>ERRORE DEL CODIFICATORE PNG</translation>
    </message>
    <message>
        <source>not enough memory for a picture of %1x%2</source>
        <translation>MEMORIA INSUFFICIENTE PER UN&apos;IMMAGINE DI %1x%2</translation>
    </message>
    <message>
        <source>the counts could not be made</source>
        <translation>ERRORE NEL CALCOLO DEI CONTEGGI</translation>
    </message>
    <message>
        <source>cannot write %1: %2 (formats: %3)</source>
        <translation>IMPOSSIBILE SCRIVERE %1: %2 (FORMATI: %3)</translation>
    </message>
    <message>
        <source>a name without a format&apos;s extension</source>
        <translation>NOME SENZA ESTENSIONE DI FORMATO</translation>
    </message>
    <message>
        <source>an unknown picture format</source>
        <translation>FORMATO DI IMMAGINE SCONOSCIUTO</translation>
    </message>
    <message>
        <source>cannot save %1: --save names the parameter file, with its BMP picture beside it; for a %2 picture use --picture %1</source>
        <translation>IMPOSSIBILE SALVARE %1: --save NOMINA IL FILE DEI PARAMETRI, CON L&apos;IMMAGINE BMP ACCANTO; PER UN&apos;IMMAGINE %2 USA --picture %1</translation>
    </message>
    <message>
        <source>cannot write %1: it is a folder</source>
        <translation>IMPOSSIBILE SCRIVERE %1: È UNA CARTELLA</translation>
    </message>
    <message>
        <source>cannot save %1: a BMP of %2x%3 takes %4 MB, beyond the 4 GB the format can hold (PNG has no such limit)</source>
        <translation>IMPOSSIBILE SALVARE %1: %2x%3 IN BMP SONO %4 MB, OLTRE I 4 GB CHE IL FORMATO PUÒ CONTENERE (PNG NON HA QUESTO LIMITE)</translation>
    </message>
    <message>
        <source>cannot write %1: a BMP of %2x%3 takes %4 MB, beyond the 4 GB the format can hold (PNG has no such limit)</source>
        <translation>IMPOSSIBILE SCRIVERE %1: %2x%3 IN BMP SONO %4 MB, OLTRE I 4 GB CHE IL FORMATO PUÒ CONTENERE (PNG NON HA QUESTO LIMITE)</translation>
    </message>
    <message>
        <source>not enough memory: %1x%2 needs %3 MB, the machine has %4 MB</source>
        <translation>MEMORIA INSUFFICIENTE: %1x%2 CHIEDE %3 MB, LA MACCHINA NE HA %4 MB</translation>
    </message>
    <message>
        <source>usage: quintavelo-render [--size WxH] [--longest-side N] [--load FILE]
                         [--save FILE] [--picture FILE] [--counts FILE]
                         [--supersample K] [--iterations N] [--threads N]

Renders one view on an off-screen picture, exactly as the window draws it.

  --size WxH     drawing area in pixels (default 480x400, at least 2x2)
  --longest-side N
                 the drawing area of --size, scaled to a longer side of N
                 pixels with its shape kept (for thumbnails)
  --load FILE    start from the parameter file FILE instead of the defaults
  --save FILE    write the parameter file FILE and the BMP picture beside it,
                 as the save command does (FILE&apos;s last three characters
                 replaced by &quot;bmp&quot;)
  --picture FILE write the picture in the format of FILE&apos;s extension (png, jpg,
                 bmp, ...), with or without --save
  --counts FILE  write the count grid as text: &quot;xmin xmax ymin ymax&quot;, then one
                 line per row from ymax down to ymin (0: never computed);
                 &quot;-&quot; is standard output
  --supersample K
                 each pixel of the picture (--save, --picture) the mean of
                 K x K samples laid evenly inside it, K from 1 to 8 (default
                 1: the window&apos;s own picture); --counts keeps one count per
                 sample of the plain grid, as without it
  --iterations N most steps per point, 1 to 32766 (default 1024, as the
                 window); a point still in the disc after N steps is inside
  --threads N    worker threads (default: all cores); the output is the same
                 for every N
  --help         show this text
  --version      show the version

Exit status: 0 done, 1 bad arguments or a failed write, 2 a parameter file
that cannot be read.
</source>
        <translation>uso: quintavelo-render [--size LxA] [--longest-side N] [--load FILE]
                       [--save FILE] [--picture FILE] [--counts FILE]
                       [--supersample K] [--iterations N] [--threads N]

Disegna una vista su un&apos;immagine fuori schermo, esattamente come la disegna la
finestra.

  --size LxA     area di disegno in pixel (predefinita 480x400, almeno 2x2)
  --longest-side N
                 l&apos;area di --size, scalata a un lato maggiore di N pixel con la
                 sua forma (per le miniature)
  --load FILE    parte dal file di parametri FILE invece che dai predefiniti
  --save FILE    scrive il file di parametri FILE e accanto l&apos;immagine BMP,
                 come fa il comando SALVA (gli ultimi tre caratteri di FILE
                 sostituiti da &quot;bmp&quot;)
  --picture FILE scrive l&apos;immagine nel formato dell&apos;estensione di FILE (png,
                 jpg, bmp, ...), con o senza --save
  --counts FILE  scrive la griglia dei conteggi come testo: &quot;xmin xmax ymin
                 ymax&quot;, poi una riga per riga da ymax a ymin (0: mai
                 calcolato); &quot;-&quot; è lo standard output
  --supersample K
                 ogni pixel dell&apos;immagine (--save, --picture) la media di K x K
                 campioni distribuiti al suo interno, K da 1 a 8 (predefinito
                 1: l&apos;immagine della finestra); --counts tiene un conteggio per
                 campione della griglia semplice, come senza
  --iterations N passi massimi per punto, da 1 a 32766 (predefinito 1024, come
                 la finestra); un punto ancora nel disco dopo N passi è dentro
  --threads N    thread di calcolo (predefinito: tutti i core); il risultato è
                 lo stesso per ogni N
  --help         mostra questo testo
  --version      mostra la versione

Stato di uscita: 0 fatto, 1 argomenti errati o scrittura fallita, 2 un file di
parametri che non si può leggere.
</translation>
    </message>
    <message>
        <source>unknown option: %1 (--help for the usage)</source>
        <translation>OPZIONE SCONOSCIUTA: %1 (--help PER L&apos;USO)</translation>
    </message>
    <message>
        <source>no value given for %1</source>
        <translation>MANCA IL VALORE DI %1</translation>
    </message>
    <message>
        <source>invalid size: %1 (expected WIDTHxHEIGHT)</source>
        <translation>DIMENSIONE NON VALIDA: %1 (ATTESA LARGHEZZAxALTEZZA)</translation>
    </message>
    <message>
        <source>invalid size: %1 (from 2x2 to %2x%2)</source>
        <translation>DIMENSIONE NON VALIDA: %1 (DA 2x2 A %2x%2)</translation>
    </message>
    <message>
        <source>invalid supersampling: %1 (1 to %2)</source>
        <translation>CAMPIONAMENTO NON VALIDO: %1 (DA 1 A %2)</translation>
    </message>
    <message>
        <source>invalid longest side: %1 (2 to %2)</source>
        <translation>LATO MAGGIORE NON VALIDO: %1 (DA 2 A %2)</translation>
    </message>
    <message>
        <source>invalid number of threads: %1</source>
        <translation>NUMERO DI THREAD NON VALIDO: %1</translation>
    </message>
    <message>
        <source>no file name given for %1</source>
        <translation>MANCA IL NOME DEL FILE DI %1</translation>
    </message>
    <message>
        <source>cannot read %1: it is a %2 picture, not a parameter file</source>
        <translation>IMPOSSIBILE LEGGERE %1: È UN&apos;IMMAGINE %2, NON UN FILE DI PARAMETRI</translation>
    </message>
    <message>
        <source>cannot read %1: it is a binary file, not a parameter file</source>
        <translation>IMPOSSIBILE LEGGERE %1: È UN FILE BINARIO, NON UN FILE DI PARAMETRI</translation>
    </message>
    <message>
        <source>Qt&apos;s image writers are not available (%1)</source>
        <translation>I CODIFICATORI DI IMMAGINI DI QT NON SONO DISPONIBILI (%1)</translation>
    </message>
    <message>
        <source>Qt&apos;s image writers are not available</source>
        <translation>I CODIFICATORI DI IMMAGINI DI QT NON SONO DISPONIBILI</translation>
    </message>
    <message>
        <source>Qt&apos;s image writer failed</source>
        <translation>ERRORE DEL CODIFICATORE DI IMMAGINI DI QT</translation>
    </message>
</context>
<context>
    <name>righe_render</name>
    <message>
        <source>out of memory</source>
        <translation>MEMORIA INSUFFICIENTE</translation>
    </message>
    <message>
        <source>the area is too small for bands</source>
        <translation>AREA TROPPO PICCOLA PER LE BANDE</translation>
    </message>
</context>
</TS>
