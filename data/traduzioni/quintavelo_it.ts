<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>files</name>
    <message>
        <source>item %1 (%2) too long</source>
        <translation>ELEMENTO %1 (%2) TROPPO LUNGO</translation>
    </message>
    <message>
        <source>fewer than 21 numbers</source>
        <translation>MENO DI 21 NUMERI</translation>
    </message>
    <message>
        <source>cannot read the parameters: %1</source>
        <translation>IMPOSSIBILE LEGGERE I PARAMETRI: %1</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>IMPOSSIBILE LEGGERE %1: %2</translation>
    </message>
    <message>
        <source>item %1 (%2) is not a number</source>
        <translation>ELEMENTO %1 (%2) NON È UN NUMERO</translation>
    </message>
    <message>
        <source>item %1 (%2) is not a whole number</source>
        <translation>ELEMENTO %1 (%2) NON È UN INTERO</translation>
    </message>
    <message>
        <source>item %1 (%2) is beyond 16 bits</source>
        <translation>ELEMENTO %1 (%2) FUORI DAI 16 BIT</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>NON È UN FILE REGOLARE</translation>
    </message>
    <message>
        <source>cannot save %1: %2</source>
        <translation>IMPOSSIBILE SALVARE %1: %2</translation>
    </message>
    <message>
        <source>cannot save: no file name</source>
        <translation>IMPOSSIBILE SALVARE: NOME DEL FILE MANCANTE</translation>
    </message>
    <message>
        <source>name too short</source>
        <translation>NOME TROPPO CORTO</translation>
    </message>
    <message>
        <source>a file name of fewer than three characters</source>
        <translation>NOME DEL FILE DI MENO DI TRE CARATTERI</translation>
    </message>
    <message>
        <source>the name ends in &quot;bmp&quot;: the picture would take the parameters&apos; place</source>
        <translation>IL NOME FINISCE PER &quot;bmp&quot;, L&apos;IMMAGINE PRENDEREBBE IL POSTO DEI PARAMETRI</translation>
    </message>
    <message>
        <source>no space left</source>
        <translation>SPAZIO ESAURITO</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>ACCESSO NEGATO</translation>
    </message>
    <message>
        <source>read-only file system</source>
        <translation>FILE SYSTEM DI SOLA LETTURA</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>FILE INESISTENTE</translation>
    </message>
    <message>
        <source>no such folder</source>
        <translation>CARTELLA INESISTENTE</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>È UNA CARTELLA</translation>
    </message>
    <message>
        <source>name too long</source>
        <translation>NOME TROPPO LUNGO</translation>
    </message>
    <message>
        <source>too many symbolic links</source>
        <translation>TROPPI COLLEGAMENTI SIMBOLICI</translation>
    </message>
    <message>
        <source>file too large</source>
        <translation>FILE TROPPO GRANDE</translation>
    </message>
    <message>
        <source>output closed</source>
        <translation>USCITA CHIUSA</translation>
    </message>
    <message>
        <source>too many open files</source>
        <translation>TROPPI FILE APERTI</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>MEMORIA INSUFFICIENTE</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>INTERROTTO</translation>
    </message>
    <message>
        <source>read error</source>
        <translation>ERRORE DI LETTURA</translation>
    </message>
    <message>
        <source>write error</source>
        <translation>ERRORE DI SCRITTURA</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>IMPOSSIBILE SCRIVERE %1: %2</translation>
    </message>
    <message>
        <source>cannot write: no file name</source>
        <translation>IMPOSSIBILE SCRIVERE: NOME DEL FILE MANCANTE</translation>
    </message>
    <message>
        <source>cannot write %1: an invalid name</source>
        <translation>IMPOSSIBILE SCRIVERE %1: NOME NON VALIDO</translation>
    </message>
    <message>
        <source>cannot write %1: not a regular file</source>
        <translation>IMPOSSIBILE SCRIVERE %1: NON È UN FILE REGOLARE</translation>
    </message>
    <message>
        <source>cannot write %1: it is the same file as %2</source>
        <translation>IMPOSSIBILE SCRIVERE %1: È LO STESSO FILE DI %2</translation>
    </message>
    <message>
        <source>files written, but the folder %1 could not be synced: %2</source>
        <translation>FILE SCRITTI, MA IMPOSSIBILE SINCRONIZZARE LA CARTELLA %1: %2</translation>
    </message>
    <message>
        <source>files written, but the spare copy %1 could not be removed: %2</source>
        <translation>FILE SCRITTI, MA IMPOSSIBILE RIMUOVERE LA COPIA DI RISERVA %1: %2</translation>
    </message>
    <message>
        <source>an empty picture</source>
        <translation>IMMAGINE VUOTA</translation>
    </message>
    <message>
        <source>the picture would take the parameters&apos; place</source>
        <translation>L&apos;IMMAGINE PRENDEREBBE IL POSTO DEI PARAMETRI</translation>
    </message>
</context>
<context>
    <name>film</name>
    <message>
        <source>cannot make the movie %1: this FFmpeg has no %2 encoder</source>
        <translation>IMPOSSIBILE CREARE IL FILMATO %1: QUESTO FFMPEG NON HA IL CODIFICATORE %2</translation>
    </message>
    <message>
        <source>cannot make the movie %1: H.264 needs an even width and height, not %2x%3</source>
        <translation>IMPOSSIBILE CREARE IL FILMATO %1: H.264 VUOLE LARGHEZZA E ALTEZZA PARI, NON %2x%3</translation>
    </message>
    <message>
        <source>container</source>
        <translation>CONTENITORE</translation>
    </message>
    <message>
        <source>encoder</source>
        <translation>CODIFICATORE</translation>
    </message>
    <message>
        <source>stream</source>
        <translation>FLUSSO</translation>
    </message>
    <message>
        <source>output</source>
        <translation>USCITA</translation>
    </message>
    <message>
        <source>header</source>
        <translation>INTESTAZIONE</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>FOTOGRAMMA</translation>
    </message>
    <message>
        <source>end</source>
        <translation>CHIUSURA</translation>
    </message>
    <message>
        <source>the movie&apos;s %1 failed: %2%3</source>
        <comment>%1: its container, encoder, stream, output, header, frame or end</comment>
        <translation>ERRORE DEL FILMATO (%1): %2%3</translation>
    </message>
    <message>
        <source>not enough memory to convert a frame</source>
        <translation>MEMORIA INSUFFICIENTE PER CONVERTIRE UN FOTOGRAMMA</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>MEMORIA INSUFFICIENTE</translation>
    </message>
    <message>
        <source>frame pattern %1: %2</source>
        <translation>MODELLO DEI FOTOGRAMMI %1: %2</translation>
    </message>
    <message>
        <source>a number field is written %d or %05d (&quot;%%&quot; for a percent sign)</source>
        <translation>UN CAMPO NUMERICO SI SCRIVE %d O %05d (&quot;%%&quot; PER IL SEGNO DI PERCENTUALE)</translation>
    </message>
    <message>
        <source>the number field must be in the file name, not in a folder&apos;s</source>
        <translation>IL CAMPO NUMERICO VA NEL NOME DEL FILE, NON IN QUELLO DI UNA CARTELLA</translation>
    </message>
    <message>
        <source>it has two number fields; a frame needs one</source>
        <translation>HA DUE CAMPI NUMERICI; A UN FOTOGRAMMA NE SERVE UNO</translation>
    </message>
    <message>
        <source>it has no number field (such as %05d) for the frame&apos;s number</source>
        <translation>NON HA UN CAMPO NUMERICO (COME %05d) PER IL NUMERO DEL FOTOGRAMMA</translation>
    </message>
    <message>
        <source>the two views use different schemes (modo %1 and %2): a journey keeps one</source>
        <translation>LE DUE VISTE USANO SCHEMI DIVERSI (MODO %1 E %2): UN VIAGGIO NE TIENE UNO</translation>
    </message>
    <message>
        <source>one view is turned by half a turn (a negative magnification) and the other is not: no frame could lie between them</source>
        <translation>UNA VISTA È CAPOVOLTA (INGRANDIMENTO NEGATIVO) E L&apos;ALTRA NO: NESSUN FOTOGRAMMA POTREBBE STARE TRA LE DUE</translation>
    </message>
    <message>
        <source>FFmpeg&apos;s libraries are not available (%1)</source>
        <translation>LE LIBRERIE DI FFMPEG NON SONO DISPONIBILI (%1)</translation>
    </message>
    <message>
        <source>cannot make the movie %1: %2</source>
        <translation>IMPOSSIBILE CREARE IL FILMATO %1: %2</translation>
    </message>
</context>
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
    <message>
        <source>%1%  frame %2 of %3  %4 left</source>
        <comment>progress: percent, frames done, frames in all, time left</comment>
        <translation>%1%  FOTOGRAMMA %2 DI %3  ANCORA %4</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>IMPOSSIBILE SCRIVERE %1: %2</translation>
    </message>
    <message>
        <source>--frames, --movie, --frame-params, --frame-range, --fps, --quality and --iterations A:B belong to a journey: give its last view with --zoom-to FILE</source>
        <translation>--frames, --movie, --frame-params, --frame-range, --fps, --quality E --iterations A:B SONO DI UN VIAGGIO: INDICARNE L&apos;ULTIMA VISTA CON --zoom-to FILE</translation>
    </message>
    <message>
        <source>--zoom-to needs --frames N, the journey&apos;s frames in all</source>
        <translation>--zoom-to VUOLE --frames N, I FOTOGRAMMI DEL VIAGGIO IN TUTTO</translation>
    </message>
    <message>
        <source>--save and --counts are for one view; a journey writes --picture PATTERN, --movie FILE or --frame-params DIR</source>
        <translation>--save E --counts SONO PER UNA VISTA SOLA; UN VIAGGIO SCRIVE --picture MODELLO, --movie FILE O --frame-params CARTELLA</translation>
    </message>
    <message>
        <source>a journey writes --picture PATTERN or --movie FILE, not both</source>
        <translation>UN VIAGGIO SCRIVE --picture MODELLO O --movie FILE, NON ENTRAMBI</translation>
    </message>
    <message>
        <source>a journey needs --picture PATTERN, --movie FILE or --frame-params DIR</source>
        <translation>UN VIAGGIO VUOLE --picture MODELLO, --movie FILE O --frame-params CARTELLA</translation>
    </message>
    <message>
        <source>--fps and --quality are for --movie</source>
        <translation>--fps E --quality SONO PER --movie</translation>
    </message>
    <message>
        <source>--frame-range %1: give FIRST:LAST, frames of 0 to %2 with FIRST not after LAST</source>
        <translation>--frame-range %1: INDICARE PRIMO:ULTIMO, FOTOGRAMMI DA 0 A %2, IL PRIMO NON DOPO L&apos;ULTIMO</translation>
    </message>
    <message>
        <source>cannot write %1: not a movie format of its name (.mp4, .mkv, .webm, .y4m, or &quot;-&quot; for standard output)</source>
        <translation>IMPOSSIBILE SCRIVERE %1: IL NOME NON INDICA UN FORMATO DI FILMATO (.mp4, .mkv, .webm, .y4m, O &quot;-&quot; PER L&apos;USCITA STANDARD)</translation>
    </message>
    <message>
        <source>--fps %1: give frames a second from 1 to 1000 (30, 29.97 or 30000/1001)</source>
        <translation>--fps %1: INDICARE I FOTOGRAMMI AL SECONDO DA 1 A 1000 (30, 29.97 O 30000/1001)</translation>
    </message>
    <message>
        <source>--frame-params %1: not a folder</source>
        <translation>--frame-params %1: NON È UNA CARTELLA</translation>
    </message>
    <message>
        <source>not enough memory: a frame of %1x%2 needs %3 MB, the machine has %4 MB</source>
        <translation>MEMORIA INSUFFICIENTE: UN FOTOGRAMMA DI %1x%2 CHIEDE %3 MB, LA MACCHINA NE HA %4 MB</translation>
    </message>
    <message>
        <source>A zoom movie: N frames from the view of --load (or the default view) to
the view of --zoom-to, the magnification growing by the same factor every
frame, the other values moving evenly; frame 0 is the first view, frame N-1
the second.

       quintavelo-render [--load A.qvl] --zoom-to B.qvl --frames N
                         [--size WxH] (--picture PATTERN | --movie FILE)
                         [--fps F] [--quality Q] [--frame-params DIR]
                         [--frame-range FIRST:LAST] [--supersample K]
                         [--iterations N|A:B] [--threads N]

  --zoom-to FILE      the parameter file of the journey&apos;s last frame
  --frames N          frames in all, at least 2
  --picture PATTERN   one picture per frame, named by a pattern with one
                      number field: frame-%05d.png (any format --picture
                      takes)
  --movie FILE        one movie: .mp4 or .mkv (H.264), .webm (VP9), .y4m or
                      &quot;-&quot; (YUV4MPEG2, uncompressed; &quot;-&quot; is standard output)
  --fps F             frames a second (default 30; 29.97 or 30000/1001 too)
  --quality Q         0 (smallest) to 100 (lossless), default 65
  --frame-params DIR  also write each frame&apos;s parameter file into DIR, named
                      like its picture (frame-00000.qvl ...)
  --frame-range A:B   only frames A to B of the same journey, numbered as in
                      the whole (for sharing one journey among machines)
  --iterations A:B    the most steps per point from A at the first frame to
                      B at the last, by the same factor every frame;
                      --iterations N and --supersample K apply to every frame
</source>
        <translation>UN FILMATO DI ZOOM: N FOTOGRAMMI DALLA VISTA DI --load (O DA QUELLA
PREDEFINITA) ALLA VISTA DI --zoom-to, L&apos;INGRANDIMENTO CHE CRESCE DELLO STESSO
FATTORE A OGNI FOTOGRAMMA, GLI ALTRI VALORI CHE SI SPOSTANO CON REGOLARITÀ; IL
FOTOGRAMMA 0 È LA PRIMA VISTA, IL FOTOGRAMMA N-1 LA SECONDA.

       quintavelo-render [--load A.qvl] --zoom-to B.qvl --frames N
                         [--size LxA] (--picture MODELLO | --movie FILE)
                         [--fps F] [--quality Q] [--frame-params CARTELLA]
                         [--frame-range PRIMO:ULTIMO] [--supersample K]
                         [--iterations N|A:B] [--threads N]

  --zoom-to FILE      IL FILE DEI PARAMETRI DELL&apos;ULTIMO FOTOGRAMMA DEL VIAGGIO
  --frames N          I FOTOGRAMMI IN TUTTO, ALMENO 2
  --picture MODELLO   UN&apos;IMMAGINE PER FOTOGRAMMA, CON IL NOME DA UN MODELLO
                      CON UN CAMPO NUMERICO: frame-%05d.png (OGNI FORMATO DI
                      --picture)
  --movie FILE        UN FILMATO: .mp4 O .mkv (H.264), .webm (VP9), .y4m O &quot;-&quot;
                      (YUV4MPEG2, NON COMPRESSO; &quot;-&quot; È L&apos;USCITA STANDARD)
  --fps F             FOTOGRAMMI AL SECONDO (PREDEFINITI 30; ANCHE 29.97 O
                      30000/1001)
  --quality Q         DA 0 (IL PIÙ PICCOLO) A 100 (SENZA PERDITA);
                      PREDEFINITA 65
  --frame-params CARTELLA
                      SCRIVE ANCHE IL FILE DEI PARAMETRI DI OGNI FOTOGRAMMA
                      IN CARTELLA, COME LA SUA IMMAGINE (frame-00000.qvl ...)
  --frame-range A:B   SOLO I FOTOGRAMMI DA A A B DELLO STESSO VIAGGIO, NUMERATI
                      COME NEL TUTTO (PER DIVIDERE UN VIAGGIO TRA PIÙ MACCHINE)
  --iterations A:B    I PASSI PER PUNTO DA A AL PRIMO FOTOGRAMMA A B
                      ALL&apos;ULTIMO, DELLO STESSO FATTORE A OGNI FOTOGRAMMA;
                      --iterations N E --supersample K VALGONO PER OGNI
                      FOTOGRAMMA
</translation>
    </message>
    <message>
        <source>--frames: not a number of frames from 2 to 10000000: %1</source>
        <translation>--frames: NUMERO DI FOTOGRAMMI NON VALIDO (DA 2 A 10000000): %1</translation>
    </message>
    <message>
        <source>--quality: not a quality from 0 to 100: %1</source>
        <translation>--quality: QUALITÀ NON VALIDA (DA 0 A 100): %1</translation>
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
