<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The window's English texts; the Japanese source texts are the ones the window shows in Japanese. -->
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>PageTexts</name>
    <message>
        <source>端末とUSBの接続を確認してください</source>
        <translation>Check the USB connection to the watch</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>完了しました。</source>
        <translation>Completed.</translation>
    </message>
    <message>
        <source>ファイルの読み込みに失敗しました、無効なコースデータです</source>
        <translation>Failed to read the file: it holds no valid course data</translation>
    </message>
    <message>
        <source>ファイル読み込みに失敗しました、無効なファームウェアデータです</source>
        <translation>Failed to read the file: it holds no valid firmware</translation>
    </message>
    <message>
        <source>プレーデータがありません。</source>
        <translation>No play data.</translation>
    </message>
    <message>
        <source>选择保存路径</source>
        <translation>Choose the folder to save in</translation>
    </message>
    <message>
        <source>ファームウェアバージョン </source>
        <translation>Firmware version </translation>
    </message>
    <message>
        <source>ラウンドがありません</source>
        <translation>No rounds</translation>
    </message>
    <message>
        <source>読み込み中…</source>
        <translation>Reading…</translation>
    </message>
    <message>
        <source>ラウンドを読み込めません: </source>
        <translation>Cannot read the rounds: </translation>
    </message>
    <message>
        <source>日付</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>コース</source>
        <translation>Course</translation>
    </message>
    <message>
        <source>ホール</source>
        <translation>Hole</translation>
    </message>
    <message>
        <source>打数</source>
        <translation>Strokes</translation>
    </message>
    <message>
        <source>パット</source>
        <translation>Putts</translation>
    </message>
    <message>
        <source>ショット距離 (m)</source>
        <translation>Shot distances (m)</translation>
    </message>
    <message>
        <source>アウト</source>
        <translation>Out</translation>
    </message>
    <message>
        <source>イン</source>
        <translation>In</translation>
    </message>
    <message>
        <source>合計</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>ラウンドを書き出す</source>
        <translation>Export the round</translation>
    </message>
    <message>
        <source>書き出せませんでした: </source>
        <translation>Could not export: </translation>
    </message>
</context>
<context>
    <name>zomera::gui::MainWindow</name>
    <message>
        <source>プレーデータ</source>
        <translation>Play Data</translation>
    </message>
    <message>
        <source>コースデータ</source>
        <translation>Course Data</translation>
    </message>
    <message>
        <source>ファームウェアアップデート</source>
        <translation>Firmware Update</translation>
    </message>
    <message>
        <source>情報</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>ラウンド</source>
        <translation>Rounds</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>zomera::gui::FirmwarePage</name>
    <message>
        <source>
 ZOMERAのファームウェアをアップデートします。
 アップデートには約1分かかります。
 書き込み中はUSBケーブルを抜かないでください。
 データが破損する恐れがあります。</source>
        <translation>
 Updates the firmware of the ZOMERA.
 The update takes about 1 minute.
 Do not unplug the USB cable while it writes:
 the data could be damaged.</translation>
    </message>
</context>
<context>
    <name>zomera::gui::CourseDataPage</name>
    <message>
        <source>
 ZOMERAのゴルフ場データをアップデートします。
 アップデートには約10分かかります。
 書き込み中はUSBケーブルを抜かないでください。
 データが破損する恐れがあります。</source>
        <translation>
 Updates the golf course data of the ZOMERA.
 The update takes about 10 minutes.
 Do not unplug the USB cable while it writes:
 the data could be damaged.</translation>
    </message>
</context>
<context>
    <name>zomera::gui::PlayDataPage</name>
    <message>
        <source>
 ZOMERAに保存したプレーデータをPCに取り込みます。</source>
        <translation>
 Imports the play data saved in the ZOMERA into the PC.</translation>
    </message>
</context>
<context>
    <name>zomera::gui::RoundsPage</name>
    <message>
        <source>再読み込み</source>
        <translation>Reload</translation>
    </message>
</context>
</TS>
