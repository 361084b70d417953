<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CommandLine</name>
    <message>
        <source>未知的选项“%1”</source>
        <translation>unknown option "%1"</translation>
    </message>
    <message>
        <source>选项 %1 后面缺少它的值</source>
        <translation>option %1 needs a value</translation>
    </message>
    <message>
        <source>选项 %1 不带值</source>
        <translation>option %1 takes no value</translation>
    </message>
    <message>
        <source>%1 需要 %2 到 %3 之间的整数，而不是“%4”</source>
        <translation>%1 needs a whole number from %2 to %3, not "%4"</translation>
    </message>
    <message>
        <source>%1 需要“宽x高”，两者都是 %2 到 %3 之间的整数，而不是“%4”</source>
        <translation>%1 needs "WIDTHxHEIGHT", both whole numbers from %2 to %3, not "%4"</translation>
    </message>
    <message>
        <source>%1 只能是 444、422 或 420，而不是“%2”</source>
        <translation>%1 is 444, 422 or 420, not "%2"</translation>
    </message>
    <message>
        <source>%1 需要“I/N”（1 ≤ I ≤ N）或“auto/N”，而不是“%2”</source>
        <translation>%1 needs "I/N" with 1 ≤ I ≤ N, or "auto/N", not "%2"</translation>
    </message>
    <message>
        <source>%1 需要一个文件名</source>
        <translation>%1 needs a file name</translation>
    </message>
    <message>
        <source>%1 需要一个目录</source>
        <translation>%1 needs a folder</translation>
    </message>
    <message>
        <source>%1 只能是 name、date 或 custom，而不是“%2”</source>
        <translation>%1 is name, date or custom, not "%2"</translation>
    </message>
    <message>
        <source>%1 的文字最多 %2 个字符，且不能含有 \ / : * &lt; &gt; ? " | 或控制字符</source>
        <translation>%1 takes at most %2 characters, none of \ / : * &lt; &gt; ? " | or control characters</translation>
    </message>
    <message>
        <source>尺寸规则只能选一种：--longest、--width 和/或 --height、--percent、--fit</source>
        <translation>one size rule only: --longest, --width and/or --height, --percent, --fit</translation>
    </message>
    <message>
        <source>--custom 只能与 --naming custom 一起使用</source>
        <translation>--custom goes with --naming custom only</translation>
    </message>
    <message>
        <source>%1 只能与 --convert 一起使用</source>
        <translation>%1 goes with --convert only</translation>
    </message>
    <message>
        <source>请用 --output 指定新图片的存放目录</source>
        <translation>say where the new photos go with --output</translation>
    </message>
    <message>
        <source>请给出要转换的文件或目录</source>
        <translation>name the files or folders to convert</translation>
    </message>
    <message>
        <source>无法建立新图片的存放目录：%1</source>
        <translation>cannot make the output folder: %1</translation>
    </message>
    <message>
        <source>跳过（不是 --inputs %1 所列格式的文件）：%2</source>
        <translation>skipped (not a file of the formats --inputs %1 lists): %2</translation>
    </message>
    <message>
        <source>跳过（不是 .jpg 或 .jpeg 文件）：%1</source>
        <translation>skipped (not a .jpg or .jpeg file): %1</translation>
    </message>
    <message>
        <source>已中断，没有转换任何图片。</source>
        <translation>Interrupted; no photo was converted.</translation>
    </message>
    <message>
        <source>失败：%1：%2 [%3]</source>
        <translation>failed: %1: %2 [%3]</translation>
    </message>
    <message>
        <source>正在停止：当前的图片处理完后结束……</source>
        <translation>Stopping after the photos in hand…</translation>
    </message>
    <message>
        <source>无法写入报告：%1（%2）</source>
        <translation>cannot write the report: %1 (%2)</translation>
    </message>
    <message>
        <source>jpegbatch：%1
用 jpegbatch --help 查看用法。
</source>
        <translation>jpegbatch: %1
See jpegbatch --help for usage.
</translation>
    </message>
    <message>
        <source>（其中 %1 张比规则尺寸小，按原尺寸写入）</source>
        <translation> (%1 of them smaller than the rule's size, written at their own size)</translation>
    </message>
    <message>
        <source>，%1 张未能转换</source>
        <translation>, %1 not converted</translation>
    </message>
    <message>
        <source>。
</source>
        <translation>.
</translation>
    </message>
    <message>
        <source>转换因出错而中止：%1
</source>
        <translation>The run stopped on an error: %1
</translation>
    </message>
    <message>
        <source>转换已停止，%1 张图片未处理。
</source>
        <translation>Stopped; %1 photos not reached.
</translation>
    </message>
    <message>
        <source>文件或目录不存在</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>无法识别的图片</source>
        <translation>not a readable JPEG photo</translation>
    </message>
    <message>
        <source>无法计算新尺寸</source>
        <translation>no new size for this rule</translation>
    </message>
    <message>
        <source>新尺寸为0</source>
        <translation>new size is 0</translation>
    </message>
    <message>
        <source>新尺寸过大，无法创建图像</source>
        <translation>new size too large for an image</translation>
    </message>
    <message>
        <source>无法写入</source>
        <translation>cannot write</translation>
    </message>
    <message>
        <source>会覆盖列表中的原图</source>
        <translation>would replace a listed photo</translation>
    </message>
    <message>
        <source>文件名无效</source>
        <translation>invalid file name</translation>
    </message>
    <message>
        <source>未能保留这些图片信息</source>
        <translation>written without this metadata</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>

有 %1 张图片未能保留全部图片信息。</source>
        <translation>

%1 photos were written without some of their metadata.</translation>
    </message>
    <message>
        <source>图片数据不完整或已损坏，只写入了能恢复的部分</source>
        <translation>photo data cut short or damaged; what could be recovered was written</translation>
    </message>
    <message>
        <source>图片转换完成!</source>
        <translation>Conversion done!</translation>
    </message>
    <message>
        <source>

有 %1 张图片未能转换。</source>
        <translation>

%1 photos were not converted.</translation>
    </message>
    <message>
        <source>

有 %1 张图片的数据不完整或已损坏，只写入了能恢复的部分。</source>
        <translation>

%1 photos had data cut short or damaged; what could be recovered was written.</translation>
    </message>
    <message>
        <source>
转换因出错而中止：%1</source>
        <translation>
The run stopped on an error: %1</translation>
    </message>
    <message>
        <source>
转换已停止，%1 张图片未处理。</source>
        <translation>
Stopped; %1 photos not reached.</translation>
    </message>
    <message>
        <source>%1 → （文件名无效）</source>
        <translation>%1 → (invalid file name)</translation>
    </message>
    <message>
        <source>（保持原尺寸）</source>
        <translation> (own size kept)</translation>
    </message>
    <message>
        <source>%1 → %2  %3</source>
        <translation>%1 → %2  %3</translation>
    </message>
    <message>
        <source>用法：
  jpegbatch [文件或目录...]
      打开窗口，把这些照片和目录中的照片加入列表。
  jpegbatch --convert -o 目录 [选项...] 文件或目录...
      不打开窗口，直接转换：目录中的照片连同子目录一起查找。

尺寸规则（只选一种；默认 --longest 800）：
  --longest N          图片高或宽之间的大者等于 N 像素（1-99999）
  --width N            宽度等于 N 像素，高度按比例（1-99999）
  --height N           高度等于 N 像素，宽度按比例（1-99999）
  --width W --height H 强制转换成 W×H 像素，不保持比例
  --percent P          按原图片比例缩放到 P%（1-999）
  --fit WxH            保持比例，放进 W×H 像素的框内的最大尺寸
  --shrink-only        只缩小不放大：比规则尺寸小的照片按原尺寸重新保存

其他转换选项：
  -q, --quality Q      画面质量 0-100，默认 75
  -o, --output 目录    新图片的存放目录（必需；不存在时自动建立）
  --naming name        新图片文件名：序号_原图片名（默认），如 0_IMG_0001.JPG
  --naming date        序号_转换日期，如 0_2024-5-1.JPG
  --custom 文字        自定义名_序号，如 trip_0.JPG（即 --naming custom）
  -j, --jobs N         同时处理的照片数，默认每个处理器核一张
  --keep-tree          新图片按原目录下的子目录存放，如 photos/2024/a.jpg →
                       目录/2024/0_a.jpg（序号与命名不变）
  --auto-orient        按 EXIF 方向把照片转正，尺寸按转正后的照片计算（默认）
  --no-auto-orient     保留照片存储的像素方向，不转正
  --keep-metadata      保留 EXIF（转正后方向记为 1，去掉缩略图）、XMP、IPTC、
                       注释和 ICC 色彩配置
  --progressive        写渐进式 JPEG
  --optimize           为每张图片优化哈夫曼表
  --subsampling S      色度抽样 444、422 或 420（默认：质量 90 以下 420，以上 444）
  --dry-run            只列出每张图片的新文件名和新尺寸，不写任何文件
  --shard I/N          把整个列表按顺序分成 N 段连续的部分，只转换第 I 段；
                       序号与一次转换全部时相同，N 段写入同一目录即得相同的文件；
                       没有图片的段以 0 结束
  --shard auto/N       同上，第几段取自调度程序：SLURM_ARRAY_TASK_ID 或
                       JOB_COMPLETION_INDEX（从 0 起），PARALLEL_SEQ（从 1 起）
  --report 文件        每张图片一行 JSON：input、output、status、reason；整个写成
                       普通文件，不写入链接、设备或管道
</source>
        <translation>Usage:
  jpegbatch [FILE|FOLDER...]
      Open the window with these photos, and those in these folders, listed.
  jpegbatch --convert -o FOLDER [OPTION...] FILE|FOLDER...
      Convert without a window; folders are searched with their subfolders.

Size rule (one only; default --longest 800):
  --longest N          longer side N pixels (1-99999)
  --width N            width N pixels, height in proportion (1-99999)
  --height N           height N pixels, width in proportion (1-99999)
  --width W --height H exactly W×H pixels, proportions not kept
  --percent P          P percent of the photo (1-999)
  --fit WxH            the largest size with the photo's proportions inside W×H
  --shrink-only        never enlarge: a photo smaller than the rule's size is
                       written again at its own size

Other conversion options:
  -q, --quality Q      JPEG quality 0-100, default 75
  -o, --output FOLDER  where the new photos go (required; made if missing)
  --naming name        file names: number_source name (default), e.g. 0_IMG_0001.JPG
  --naming date        number_date of the run, e.g. 0_2024-5-1.JPG
  --custom TEXT        TEXT_number, e.g. trip_0.JPG (implies --naming custom)
  -j, --jobs N         photos in work at once, default one per processor core
  --keep-tree          outputs in the subfolders their photos have under the
                       folder given, e.g. photos/2024/a.jpg → FOLDER/2024/0_a.jpg
                       (numbers and names unchanged)
  --auto-orient        turn photos upright by their EXIF orientation; sizes are
                       those of the upright photo (the default)
  --no-auto-orient     keep the pixels as stored, not turned upright
  --keep-metadata      keep EXIF (orientation 1 once turned, thumbnail dropped),
                       XMP, IPTC, comments and the ICC colour profile
  --progressive        write progressive JPEG
  --optimize           Huffman tables optimised for each photo
  --subsampling S      chroma subsampling 444, 422 or 420 (default: 420 below
                       quality 90, 444 from there on)
  --dry-run            list each photo's new file and size; write nothing
  --shard I/N          split the whole list, in order, into N contiguous parts
                       and convert part I only; numbers are those of one run,
                       so N shards into one folder give the files of one run;
                       a part with no photos ends with status 0
  --shard auto/N       the same, part I from the scheduler: SLURM_ARRAY_TASK_ID
                       or JOB_COMPLETION_INDEX (from 0), PARALLEL_SEQ (from 1)
  --report FILE        one JSON line per photo: input, output, status, reason;
                       written whole as a regular file, never through a link
                       or into a device or pipe
</translation>
    </message>
    <message>
        <source>
命令行专有的选项：
  --name-template 模板 新文件名按模板：{n} 序号，{name} 原文件名（无扩展名），
                       {ext} 扩展名，{date} 转换日期，{taken} 拍摄时间
                       （YYYY-MM-DD_HHMMSS，无则为转换日期），{w} {h} 新尺寸，
                       {custom} --custom 的文字；没有 {ext} 时补在末尾。
                       不含 {n} 而两张图片得到同一文件名时，不写任何文件
  --keep-dates         新图片的修改时间与原图相同
  --max-bytes N        每个新文件最多 N 字节（可带 K、M，1K = 1024）：从所设质量
                       起找能放下的最高质量，最低 10；10 仍放不下时按 10 写入，
                       报告中标为 over-size
  --format F           新图片的格式 jpeg（默认）、webp 或 avif；质量换算成各编码器
                       的标度，扩展名随格式（.webp、.avif）
  --inputs 格式        读入的格式：jpeg（默认，与窗口相同）、all，或如 jpeg,heic,png
                       的列表（jpeg png tiff webp heic avif）；透明处铺白色
  --also 尺寸:后缀     另写一个尺寸，文件名在扩展名前加后缀（可重复）：尺寸为
                       400（长边）、w400、h300、800x600、50%、fit1920x1080；
                       各尺寸出自同一次解码。两个新文件同名时不写任何文件
</source>
        <translation>
Options of the command line only:
  --name-template TEXT file names from TEXT: {n} number, {name} the photo's name
                       without extension, {ext} extension, {date} date of the
                       run, {taken} time taken (YYYY-MM-DD_HHMMSS, the run's
                       date when unknown), {w} {h} new size, {custom} the
                       --custom text; {ext} is added at the end when missing.
                       Without {n}, two photos given one name write nothing
  --keep-dates         outputs keep their photo's modification time
  --max-bytes N        at most N bytes per output (K, M: 1K = 1024): the highest
                       quality from the one set down to 10 that fits; what does
                       not fit at 10 is written at 10 and reported over-size
  --format F           jpeg (default), webp or avif; the quality is mapped to
                       each encoder's scale, names take .webp or .avif
  --inputs FORMATS     formats read: jpeg (default, as the window), all, or a
                       list such as jpeg,heic,png (of jpeg png tiff webp heic
                       avif); transparency is laid on white
  --also SIZE:SUFFIX   write a further size too, its names with SUFFIX before the
                       extension (repeatable): SIZE 400 (longer side), w400,
                       h300, 800x600, 50%, fit1920x1080; all sizes come from one
                       decode. Two outputs of one name write nothing
</translation>
    </message>
    <message>
        <source>  --strip-gps          与 --keep-metadata 同用：去掉拍摄地点，即 EXIF 的 GPS
                       数据、XMP 的 GPS 与地点字段、IPTC 的地名，其余照样保留
</source>
        <translation>  --strip-gps          with --keep-metadata: without where the photo was taken
                       (EXIF's GPS data, XMP's GPS and place fields, IPTC's
                       place names); the rest is kept
</translation>
    </message>
    <message>
        <source>
  -h, --help           显示本说明
  --version            显示版本

序号从 0 起，按列表顺序：先是命令行上的次序，目录中按名称，先文件后子目录。
不会覆盖列表中的任何原图；同名的新图片会被替换。
进度写到标准错误；最后列出每张未能转换的图片及原因。
退出状态：0 全部写入（或本段没有图片），1 有图片未能转换或报告无法写入，
2 命令行有误，3 没有可转换的图片，130 被 Ctrl-C 中断，143 被 SIGTERM 停止，
129 因 SIGHUP（终端或连接断开）停止；停止时当前的图片处理完，报告照样写出。

例子：
  jpegbatch --convert --longest 800 --quality 75 --output out/ photos/
  jpegbatch --convert --percent 50 -o small/ *.jpg
  jpegbatch --convert --width 1024 --height 768 --custom trip -o out/ trip/
  jpegbatch --convert --fit 800x600 --shrink-only --keep-metadata -o web/ photos/
  parallel -N0 jpegbatch --convert --jobs 1 --shard auto/4 -o out/ photos/ ::: 1 2 3 4
</source>
        <translation>
  -h, --help           show this text
  --version            show the version

Numbers start at 0, in list order: the order given on the command line,
within a folder by name, files before subfolders.
No photo of the list is ever replaced; a new photo of the same name is.
Progress goes to standard error; the end lists every photo not converted,
with the reason.
Exit status: 0 all written (or no photos in this shard), 1 some not converted
or the report not written, 2 mistake on the command line, 3 no photos to
convert, 130 interrupted by Ctrl-C, 143 stopped by SIGTERM, 129 stopped by
SIGHUP (terminal or connection gone); a stop finishes the photo in hand and
still writes the report.

Examples:
  jpegbatch --convert --longest 800 --quality 75 --output out/ photos/
  jpegbatch --convert --percent 50 -o small/ *.jpg
  jpegbatch --convert --width 1024 --height 768 --custom trip -o out/ trip/
  jpegbatch --convert --fit 800x600 --shrink-only --keep-metadata -o web/ photos/
  parallel -N0 jpegbatch --convert --jobs 1 --shard auto/4 -o out/ photos/ ::: 1 2 3 4
</translation>
    </message>
    <message>
        <source>图片太大，无法处理</source>
        <translation>photo too large to process</translation>
    </message>
    <message>
        <source>无法读取</source>
        <translation>cannot read</translation>
    </message>
    <message>
        <source>磁盘空间已满</source>
        <translation>disk full</translation>
    </message>
    <message>
        <source>超出磁盘配额</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>文件系统是只读的</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>file name too long</translation>
    </message>
    <message>
        <source>没有权限</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>操作不允许</source>
        <translation>operation not permitted</translation>
    </message>
    <message>
        <source>符号链接太多或形成循环</source>
        <translation>too many symbolic links, or a loop</translation>
    </message>
    <message>
        <source>路径中有一项不是目录</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>是一个目录</source>
        <translation>is a folder</translation>
    </message>
    <message>
        <source>文件已存在</source>
        <translation>file exists</translation>
    </message>
    <message>
        <source>输入输出错误</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>打开的文件太多</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>文件太大</source>
        <translation>file too large</translation>
    </message>
    <message>
        <source>文件正被使用</source>
        <translation>file in use</translation>
    </message>
    <message>
        <source>不能跨文件系统</source>
        <translation>cannot move across file systems</translation>
    </message>
    <message>
        <source>网络文件句柄已失效</source>
        <translation>stale network file handle</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>系统错误 %1</source>
        <translation>system error %1</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>转换已中断! 已写入 %1 张</source>
        <translation>Conversion interrupted! %1 written</translation>
    </message>
    <message>
        <source>没有可转换的图片</source>
        <translation>No photos to convert</translation>
    </message>
    <message>
        <source>图片转换完成! 已写入 %1 张</source>
        <translation>Conversion done! %1 written</translation>
    </message>
    <message>
        <source>（其中 %1 张替换了同名的已有文件）</source>
        <translation> (%1 of them replaced a file of the same name)</translation>
    </message>
    <message>
        <source>失败：%1：%2</source>
        <translation>failed: %1: %2</translation>
    </message>
    <message>
        <source>失败：%1</source>
        <translation>failed: %1</translation>
    </message>
    <message>
        <source>注意：%1</source>
        <translation>note: %1</translation>
    </message>
    <message>
        <source>：%1 [%2]</source>
        <translation>: %1 [%2]</translation>
    </message>
    <message>
        <source>jpegbatch：--custom 的文字太长：新文件名“%1”有 %2 字节，超过了存放目录所在文件系统的上限 %3 字节</source>
        <translation>jpegbatch: the --custom text is too long: the new file name "%1" has %2 bytes, more than the %3 the output folder's file system takes</translation>
    </message>
    <message>
        <source>%1 的模板“%2”有误（%3）：只能含 {n} {name} {ext} {date} {taken} {w} {h} {custom} 和文件名可用的字符</source>
        <translation>the %1 template &quot;%2&quot; is wrong (%3): it may hold {n} {name} {ext} {date} {taken} {w} {h} {custom} and characters a file name takes</translation>
    </message>
    <message>
        <source>--name-template 不能与 --naming 一起使用</source>
        <translation>--name-template cannot be used with --naming</translation>
    </message>
    <message>
        <source>%1 需要字节数，可带 K 或 M（如 500K），而不是“%2”</source>
        <translation>%1 needs a number of bytes, with K or M if you like (500K), not &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1 只能是 jpeg、webp 或 avif，而不是“%2”</source>
        <translation>%1 is jpeg, webp or avif, not &quot;%2&quot;</translation>
    </message>
    <message>
        <source>--keep-metadata 只能用于 JPEG 输出（--format jpeg）</source>
        <translation>--keep-metadata is for JPEG outputs only (--format jpeg)</translation>
    </message>
    <message>
        <source>--strip-gps 只能与 --keep-metadata 一起使用</source>
        <translation>--strip-gps goes with --keep-metadata only</translation>
    </message>
    <message>
        <source>jpegbatch：%1 和 %2 会写成同一个文件 %3，没有写入任何文件；在 --name-template 中加入 {n} 可使文件名各不相同</source>
        <translation>jpegbatch: %1 and %2 would both be written as %3; nothing was written. Add {n} to --name-template to give every photo its own name</translation>
    </message>
    <message>
        <source>jpegbatch：--name-template 的新文件名太长：“%1”有 %2 字节，超过了存放目录所在文件系统的上限 %3 字节</source>
        <translation>jpegbatch: the --name-template names are too long: &quot;%1&quot; has %2 bytes, more than the %3 the output folder&#x27;s file system takes</translation>
    </message>
    <message>
        <source>%1 需要“尺寸:后缀”，尺寸如 400、w400、h300、800x600、50%、fit1920x1080，后缀只能含文件名可用的字符，而不是“%2”</source>
        <translation>%1 takes &quot;SIZE:SUFFIX&quot;, SIZE such as 400, w400, h300, 800x600, 50% or fit1920x1080 and SUFFIX characters a file name can hold, not &quot;%2&quot;</translation>
    </message>
    <message>
        <source>jpegbatch：%1 和 %2 的两个尺寸会写成同一个文件 %3，没有写入任何文件；--also 的后缀须使各尺寸的文件名各不相同</source>
        <translation>jpegbatch: sizes of %1 and %2 would both be written as %3; nothing was written. Give each --also a suffix that keeps the names of the sizes apart</translation>
    </message>
    <message>
        <source>jpegbatch：--also 的新文件名太长：“%1”有 %2 字节，超过了存放目录所在文件系统的上限 %3 字节</source>
        <translation>jpegbatch: the --also names are too long: &quot;%1&quot; has %2 bytes, more than the %3 the output folder&#x27;s file system takes</translation>
    </message>
    <message>
        <source>质量降到最低仍超过 --max-bytes 的上限</source>
        <translation>larger than --max-bytes even at the lowest quality</translation>
    </message>
    <message>
        <source>%1 只能是 jpeg、all 或由 jpeg、png、tiff、webp、heic、avif 组成的逗号分隔列表，而不是“%2”</source>
        <translation>%1 is jpeg, all, or a comma-separated list of jpeg, png, tiff, webp, heic, avif; not &quot;%2&quot;</translation>
    </message>
    <message>
        <source>符号链接</source>
        <translation>a symbolic link</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>命名管道</source>
        <translation>a FIFO</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>a device</translation>
    </message>
    <message>
        <source>套接字</source>
        <translation>a socket</translation>
    </message>
    <message>
        <source>--report 的“%1”是%2，不是普通文件：报告只写成普通文件或新的文件名</source>
        <translation>--report "%1" is %2, not a regular file: the report is written only as a regular file or under a new name</translation>
    </message>
    <message>
        <source>无法写入报告：%1%2</source>
        <translation>cannot write the report: %1%2</translation>
    </message>
    <message>
        <source>：它是%1</source>
        <translation>: it is %1</translation>
    </message>
    <message>
        <source>--shard auto/%1 从 SLURM_ARRAY_TASK_ID、JOB_COMPLETION_INDEX 或 PARALLEL_SEQ 取得段号，但它们都没有设置</source>
        <translation>--shard auto/%1 takes the part from SLURM_ARRAY_TASK_ID, JOB_COMPLETION_INDEX or PARALLEL_SEQ, but none of them is set</translation>
    </message>
    <message>
        <source>--shard auto/%1：%2=“%3”不是 %4 到 %5 之间的整数</source>
        <translation>--shard auto/%1: %2="%3" is not a whole number from %4 to %5</translation>
    </message>
    <message>
        <source>--shard auto：%1=%2（从 %3 起数），转换第 %4/%5 段</source>
        <translation>--shard auto: %1=%2 (counted from %3), converting part %4/%5</translation>
    </message>
    <message>
        <source>第 %1/%2 段没有图片：整个列表只有 %3 张。</source>
        <translation>part %1/%2 has no photos: the whole list has %3.</translation>
    </message>
    <message>
        <source>无法写出计划：标准输出%1</source>
        <translation>cannot write the plan: standard output%1</translation>
    </message>
    <message>
        <source>--naming custom 需要用 --custom 给出文字</source>
        <translation>--naming custom needs its text from --custom</translation>
    </message>
    <message>
        <source>注意：存放目录 %1 在要转换的目录 %2 之中；这次写入的新图片可能在以后的转换中被当作照片</source>
        <translation>note: the output folder %1 is inside the folder %2 being converted; a later run may take the new photos there for photos to convert</translation>
    </message>
    <message>
        <source>图片的扫描太多，无法处理</source>
        <translation>too many scans to decode</translation>
    </message>
</context>
</TS>