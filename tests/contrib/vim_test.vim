" The Vim plugin in a real Vim: gq in a mail buffer, the range commands and
" the quickfix list. Run as: vim -Nu NONE -i NONE -es -S vim_test.vim
" with $QUILLO naming the program and $QUILLO_CONTRIB the contrib folder.
set encoding=utf-8 nomore
let g:quillo_program = $QUILLO
execute 'source ' . fnameescape($QUILLO_CONTRIB . '/vim/plugin/quillo.vim')
let s:long = repeat('あいうえおかきくけこ', 8) . '。'

" gq in a mail buffer fills at 71 columns (no 'textwidth') with kinsoku,
" through 'formatexpr'; 'formatprg' stays the user's.
enew
setlocal filetype=mail
call assert_match('formatexpr()', &l:formatexpr)
call assert_equal('', &l:formatprg)
call setline(1, [s:long, '', 'short line'])
normal! gggqG
let s:five = repeat('あいうえおかきくけこ', 3) . 'あいうえお'
call assert_equal([s:five, 'かきくけこ' . repeat('あいうえおかきくけこ', 3), 'あいうえおかきくけこ。', '',
      \ 'short line'], getline(1, '$'))

" gq on a quoted paragraph a mailer wrapped re-fills it at its depth, the
" quote marks as the mail wrote them, without the comb of a one-character
" tail.
enew!
setlocal filetype=mail
call setline(1, ['> ' . repeat('あいうえおかきくけこ', 3), '> あいう。', '',
      \ '> > quoted twice and wrapped by another mailer at a narrow', '> > column, in English.'])
normal! gggqG
call assert_equal(['> ' . repeat('あいうえおかきくけこ', 3) . 'あいう。', '',
      \ '> > quoted twice and wrapped by another mailer at a narrow column, in', '> > English.'],
      \ getline(1, '$'))

" gq, :QuilloReflow and :QuilloPost break at 'textwidth'. Only the closing
" punctuation kinsoku hangs over the end may pass it.
function! s:widest(lines) abort
  return max(map(copy(a:lines), {_, l -> strdisplaywidth(substitute(l, '[。、」）]\+$', '', ''))}))
endfunction
let s:para = '来週の打ち合わせの件です。会議室は三階の第二会議室を予約しました。資料は前日までに'
      \ . 'お送りしますので、ご確認ください。「議題」は進捗の確認と、来月の予定についてです。'
for [s:command, s:width] in [['normal! gggqG', 50], ['QuilloReflow', 50], ['QuilloPost', 30]]
  enew!
  setlocal filetype=mail
  let &l:textwidth = s:width
  call setline(1, [s:para])
  execute s:command
  call assert_inrange(s:width - 1, s:width, s:widest(getline(1, '$')), s:command)
  call assert_equal(s:para, join(getline(1, '$'), ''), s:command)
endfor

" When quillo has gone from PATH, or fails, gq and :QuilloReflow keep the
" text (Vim's own formatting would have joined the lines) and say why.
let s:bin = tempname()
call mkdir(s:bin, 'p')
let $PATH = s:bin . ':' . $PATH
unlet g:quillo_program
let s:text = ['ひとつめの行', 'one', 'two']
for [s:failure, s:reason] in [['missing', 'not found'], ['failing', 'stand-in failure']]
  for s:command in ['normal! gggqG', 'QuilloReflow']
    call system('ln -sf ' . shellescape($QUILLO) . ' ' . shellescape(s:bin . '/quillo'))
    enew!
    setlocal filetype=mail
    call assert_match('formatexpr()', &l:formatexpr)
    call delete(s:bin . '/quillo')
    if s:failure ==# 'failing'
      call writefile(['#!/bin/sh', 'echo "quillo: stand-in failure" >&2', 'exit 1'], s:bin . '/quillo')
      call setfperm(s:bin . '/quillo', 'rwx------')
    endif
    call assert_equal(s:failure ==# 'failing', executable('quillo'))
    call setline(1, s:text)
    let v:errmsg = ''
    messages clear
    execute s:command
    call assert_equal(s:text, getline(1, '$'), s:failure . ': ' . s:command)
    call assert_match('unchanged', v:errmsg, s:failure . ': ' . s:command)
    call assert_match(s:reason, execute('messages'), s:failure . ': ' . s:command)
  endfor
endfor

" Typing past 'textwidth' breaks the line as Vim does: quillo (failing
" here) does not run.
enew!
setlocal filetype=mail textwidth=20
let v:errmsg = ''
execute "normal! iwords words words words words\<Esc>"
call assert_equal(['words words words', 'words words'], getline(1, '$'))
call assert_equal('', v:errmsg)

" With quillo not executable, a mail buffer formats as Vim does, and the
" plugin says so once.
call delete(s:bin . '/quillo')
messages clear
for s:n in range(2)
  enew!
  setlocal filetype=mail
  call assert_equal(['', ''], [&l:formatexpr, &l:formatprg])
endfor
call assert_equal(1, count(execute('messages'), 'not executable'))
let g:quillo_program = $QUILLO

" A range is post-processed in place; its reports fill the quickfix list,
" at the buffer's lines.
enew!
call setline(1, ['keep', '@setv(rp,10)', '@incn(missing.txt)', 'あいうえおかきくけこ', 'end'])
2,5QuilloPost
call assert_equal(['keep', 'あいうえお', 'かきくけこ', 'end'], getline(1, '$'))
let s:qf = getqflist()
call assert_equal(1, len(s:qf))
call assert_equal(3, s:qf[0].lnum)
call assert_equal(bufnr('%'), s:qf[0].bufnr)
call assert_match('@incn', s:qf[0].text)

" :QuilloCheck leaves the text as it is; :cn jumps to each report.
enew!
call setline(1, ['one', '@incl(none)', 'two', '@incn(none)'])
QuilloCheck
call assert_equal(['one', '@incl(none)', 'two', '@incn(none)'], getline(1, '$'))
cfirst
call assert_equal(2, line('.'))
cnext
call assert_equal(4, line('.'))

" :QuilloCheck in a mail buffer passes over a draft's header fields (the
" long References: would be reported), and its reports name the buffer's
" lines; a mail without them is checked from its first line.
let s:draft = ['From: Taro Yamada <taro@example.jp>', 'Subject: Re: 来週の打ち合わせ',
      \ 'In-Reply-To: <20240101120000.ABCDEF@mail.example.jp>',
      \ 'References: <20231231110000.1234567890abcdef1234567890abcdef@mail.example.jp>',
      \ ' <20240101120000.ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdef@mail.example.jp>', '',
      \ '承知しました。', '@incn(none)']
for [s:lines, s:expected] in [[s:draft, [8]], [s:draft[6:], [2]],
      \ [['Re: 件名だけの行', '@incn(none)', '', '本文です。'], [2]]]
  enew!
  setlocal filetype=mail
  call setline(1, s:lines)
  QuilloCheck
  call assert_equal(s:expected, map(getqflist(), 'v:val.lnum'), s:lines[0])
  call assert_equal(s:lines, getline(1, '$'))
endfor

" Pre-processing a received mail.
enew!
call setline(1, ['>了解です。', '本文'])
QuilloPre
call assert_equal(['@~2', '了解です。', '@~1', '本文'], getline(1, '$'))

" Reports of a file run read with Vim's own 'errorformat'.
set errorformat&
cgetexpr ['reply.mpp:12: warning: 行長が許容範囲を超えました (output line 14)']
let s:qf = getqflist()
call assert_equal(1, len(s:qf))
call assert_equal(12, s:qf[0].lnum)
call assert_equal('reply.mpp', bufname(s:qf[0].bufnr))
call assert_equal(1, s:qf[0].valid)

" The help file, as an installed runtimepath has it: :helptags on a copy of
" its folder, then :help finds each tag in it, and each link leads
" somewhere.
let s:rtp = tempname()
call mkdir(s:rtp . '/doc', 'p')
let s:help = readfile($QUILLO_CONTRIB . '/vim/doc/quillo.txt', 'b')
call writefile(s:help, s:rtp . '/doc/quillo.txt', 'b')
execute 'set runtimepath^=' . fnameescape(s:rtp)
execute 'helptags ' . fnameescape(s:rtp . '/doc')
" The help file a tag opens, or the error.
function! s:helpfile(tag) abort
  try
    execute 'help ' . a:tag
    let file = expand('%:p')
    helpclose
    return file
  catch
    return v:exception
  endtry
endfunction
for s:tag in ['quillo', 'quillo-gq', 'quillo-width', 'quillo-errors', ':QuilloReflow', ':QuilloPost',
      \ ':QuilloPre', ':QuilloCheck', 'g:quillo_program', 'g:quillo_no_formatexpr']
  call assert_equal(s:rtp . '/doc/quillo.txt', s:helpfile(s:tag))
endfor
let s:links = []
call substitute(join(s:help, "\n"), '|\([^| \t]\+\)|', '\=add(s:links, submatch(1))', 'g')
for s:link in s:links
  call assert_match('\.txt$', s:helpfile(s:link))
endfor

if !empty(v:errors)
  call writefile(v:errors, '/dev/stderr')
  cquit!
endif
qall!
