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
</context>
</TS>
