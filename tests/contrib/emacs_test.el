;;; emacs_test.el --- quillo.el in a real Emacs  -*- lexical-binding: t -*-
;; Run as: emacs --batch -Q -l quillo.el -l emacs_test.el, with $QUILLO
;; naming the program.  Exits 1 on the first failure.

(require 'message)

(setq quillo-program (getenv "QUILLO"))

(defun quillo-test--expect (what expected actual)
  (unless (equal expected actual)
    (message "FAIL %s:\n expected %S\n      got %S" what expected actual)
    (kill-emacs 1)))

(defun quillo-test--shown ()
  "Whether a window shows *quillo*."
  (and (get-buffer "*quillo*") (get-buffer-window "*quillo*" t) t))

(defun quillo-test--overfull (text width)
  "The lines of TEXT wider than WIDTH, but for a line that ends in a hanging
。、」 and overhangs by that character alone."
  (seq-remove (lambda (line)
                (let ((last (and (> (length line) 0) (aref line (1- (length line))))))
                  (<= (string-width line)
                      (+ width (if (memq last '(?。 ?、 ?」)) (char-width last) 0)))))
              (split-string text "\n")))

(defun quillo-test--widest (text)
  (apply #'max (mapcar #'string-width (split-string text "\n"))))

;; A sentence a mailer wrapped at 70 columns: lines of 68 columns behind "> ".
(defconst quillo-test--sentence
  (concat "来週の打ち合わせの件です。会議室は三階の第二会議室を予約しました。"
          "資料は前日までにお送りしますので、「議題」の欄をご確認ください。"
          "ご不明な点があれば、いつでもご連絡ください。よろしくお願いします。"))
(defconst quillo-test--wrapped
  (let ((s quillo-test--sentence) lines)
    (while (> (length s) 34)
      (push (concat "> " (substring s 0 34)) lines)
      (setq s (substring s 34)))
    (mapconcat #'identity (nreverse (cons (concat "> " s) lines)) "\n")))

;; A region of a mail being written is post-processed in place; the text
;; around it stays. Its report is in *quillo*, shown, at the region's line
;; (the region now ends at line 3), and `next-error' jumps there.
(let ((file (make-temp-file "quillo-test" nil ".txt")))
  (with-temp-file file
    (insert "before\n@setv(rp,10)\nあいうえおかきくけこ\n@incn(none)\nafter\n"))
  (let ((coding-system-for-read 'utf-8-unix))
    (find-file file))
  (goto-char (point-min))
  (forward-line 1)
  (let ((start (point)))
    (forward-line 3)
    (quillo-post-region start (point)))
  (quillo-test--expect "post region" "before\nあいうえお\nかきくけこ\nafter\n" (buffer-string))
  (quillo-test--expect "report shown" t (quillo-test--shown))
  (with-current-buffer "*quillo*"
    (quillo-test--expect "report" t
                         (and (string-match-p (concat "\n" (regexp-quote (file-name-nondirectory file))
                                                      ":3: warning: @incn")
                                              (buffer-string))
                              t)))
  (goto-char (point-min))
  (next-error)
  (quillo-test--expect "next-error buffer" file (buffer-file-name))
  (quillo-test--expect "next-error line" 3 (line-number-at-pos))
  ;; A run without reports takes the stale ones away, and a second one
  ;; shows nothing either.
  (dotimes (_ 2)
    (goto-char (point-min))
    (quillo-post-region (point-min) (line-beginning-position 2))
    (quillo-test--expect "no report, not shown" nil (quillo-test--shown))
    (quillo-test--expect "no report, no stale buffer" nil (get-buffer "*quillo*")))
  (set-buffer-modified-p nil)
  (kill-buffer)
  (delete-file file))

;; A quoted paragraph another mailer wrapped is re-filled at its depth.
(with-temp-buffer
  (insert "> > quoted twice and wrapped by another mailer at a narrow\n> > column, in English.\n")
  (quillo-reflow-region (point-min) (point-max))
  (quillo-test--expect "reflow region"
                       "> > quoted twice and wrapped by another mailer at a narrow column, in\n> > English.\n"
                       (buffer-string)))

;; Pre-processing a received mail.
(with-temp-buffer
  (insert ">了解です。\n本文\n")
  (quillo-pre-region (point-min) (point-max))
  (quillo-test--expect "pre region" "@~2\n了解です。\n@~1\n本文\n" (buffer-string)))

;; The filling commands fill at `fill-column': a quoted paragraph re-filled,
;; a long line post-processed; every line within 50 columns but for a
;; hanging mark, the widest near 50, and no character lost.
(dolist (run `((quillo-reflow-region ,quillo-test--wrapped "^> \\|\n")
               (quillo-post-region ,quillo-test--sentence "\n")))
  (with-temp-buffer
    (setq fill-column 50)
    (insert (nth 1 run) "\n")
    (funcall (car run) (point-min) (point-max))
    (let ((text (string-trim-right (buffer-string) "\n")))
      (quillo-test--expect (format "%s: overfull lines" (car run)) nil (quillo-test--overfull text 50))
      (quillo-test--expect (format "%s: filled near 50" (car run)) t (> (quillo-test--widest text) 44))
      (quillo-test--expect (format "%s: text kept" (car run)) quillo-test--sentence
                           (replace-regexp-in-string (nth 2 run) "" text)))))

;; A run that fails changes nothing, whichever command ran it: quillo
;; missing from the path or where it was named, or one that writes part of
;; its output and exits 1 (its message is shown).
(let* ((dir (make-temp-file "quillo-test" t))
       (failing (expand-file-name "quillo" dir)))
  (with-temp-file failing
    (insert "#!/bin/sh\ncat >/dev/null\necho partial\necho 'quillo: cannot go on' >&2\nexit 1\n"))
  (set-file-modes failing #o755)
  (dolist (command '(quillo-reflow-region quillo-post-region quillo-pre-region quillo-fill-paragraph))
    (dolist (program (list "quillo" "/nonexistent/quillo" failing))
      (with-temp-buffer
        (insert "> 引用の行です。\n本文の行です。\n")
        (set-buffer-modified-p nil)
        (goto-char 5)
        (let ((exec-path (list (make-temp-file "quillo-empty" t)))
              (quillo-program program)
              (what (format "%s, %s" command (if (equal program failing) "exit 1" program))))
          (quillo-test--expect (concat what ": an error") t
                               (condition-case nil
                                   (progn (if (eq command 'quillo-fill-paragraph)
                                              (quillo-fill-paragraph)
                                            (funcall command (point-min) (point-max)))
                                          nil)
                                 (error t)))
          (quillo-test--expect (concat what ": text") "> 引用の行です。\n本文の行です。\n" (buffer-string))
          (quillo-test--expect (concat what ": not modified") nil (buffer-modified-p))
          (quillo-test--expect (concat what ": point") 5 (point))
          (quillo-test--expect (concat what ": message shown") (equal program failing) (quillo-test--shown))
          (delete-directory (car exec-path))))))
  (delete-directory dir t))

;; M-q re-fills the paragraph at point alone, quoted text at its depth,
;; and point stays on its character. Of two quoted paragraphs, each is
;; bounded by what differs from it: the attribution line above the first,
;; the quoted empty line between them, the depth-2 line under the second
;; (those two lines wider than 50 columns, so that filling them shows).
(with-temp-buffer
  (setq fill-column 50)
  (let ((before "2026年12月20日、山田 太郎 <yamada@example.jp> さんは書きました:\n")
        (deeper (concat "> > 二重に引用された行" (make-string 25 ?い) "。\n")))
    (insert before quillo-test--wrapped "\n>\n" quillo-test--wrapped "\n" deeper)
    (goto-char (point-min))
    (dotimes (n 2)
      (search-forward "第二")
      (quillo-fill-paragraph)
      (quillo-test--expect (format "paragraph %d: point" n) ?会 (char-after))
      (when (= n 0)
        (quillo-test--expect "paragraph 0: the next one unfilled" t
                             (string-suffix-p (concat "\n>\n" quillo-test--wrapped "\n" deeper) (buffer-string)))))
    (let ((text (buffer-string)))
      (quillo-test--expect "paragraphs: the lines around them" t
                           (and (string-match (concat "\\`" (regexp-quote before) "\\(\\(?:> [^\n]*\n\\)+\\)"
                                                      ">\n\\(\\(?:> [^\n]*\n\\)+\\)" (regexp-quote deeper) "\\'")
                                              text)
                                t))
      (dolist (filled (list (match-string 1 text) (match-string 2 text)))
        (quillo-test--expect "paragraph: overfull lines" nil (quillo-test--overfull filled 50))
        (quillo-test--expect "paragraph: text kept" quillo-test--sentence
                             (replace-regexp-in-string "^> \\|\n" "" filled))))))

;; A paragraph ends at the signature separator under it, and at the end of
;; a buffer that has no last line end, which filling does not add. M-q
;; runs it as `fill-paragraph-function'.
(dolist (after (list (concat "\n-- \n山田 太郎 <yamada@example.jp> 株式会社サンプル 営業部 第二課 主任")
                     ""))
  (with-temp-buffer
    (setq fill-column 50)
    (insert quillo-test--sentence after)
    (goto-char (point-min))
    (setq-local fill-paragraph-function #'quillo-fill-paragraph)
    (quillo-test--expect "paragraph end: filled by quillo" t (fill-paragraph))
    (let* ((text (buffer-string))
           (filled (substring text 0 (max 0 (- (length text) (length after))))))
      (quillo-test--expect "paragraph end: what follows" after (substring text (length filled)))
      (quillo-test--expect "paragraph end: no line end added" nil (string-suffix-p "\n" filled))
      (quillo-test--expect "paragraph end: overfull lines" nil (quillo-test--overfull filled 50))
      (quillo-test--expect "paragraph end: text kept" quillo-test--sentence
                           (replace-regexp-in-string "\n" "" filled)))))

;; In a mail buffer the header block, up to the separator of message-mode
;; or the first empty line, is left as it is; the reports point at the
;; buffer's lines and `next-error' jumps to them in the mail's buffer (its
;; draft file, named in them, is not in the directory). M-q in the headers
;; leaves them to Emacs's own filling.
(dolist (separator (list mail-header-separator ""))
  (with-current-buffer (generate-new-buffer "*unsent mail*")
    (let* ((headers (concat "To: someone@example.jp\nSubject: 会議の件について、"
                            (make-string 40 ?あ) "\n" separator "\n"))
           (body (concat "本文です。\n\nabc " (make-string 80 ?x) "\n"))
           (what (if (equal separator "") "empty line" "separator")))
      (insert headers body)
      (message-mode)
      (quillo-reflow-region (point-min) (point-max))
      (quillo-test--expect (concat what ": headers kept") headers
                           (buffer-substring (point-min) (+ (point-min) (length headers))))
      (quillo-test--expect (concat what ": body filled") (concat "本文です。\n\nabc\n" (make-string 80 ?x) "\n")
                           (buffer-substring (+ (point-min) (length headers)) (point-max)))
      (let ((mail (current-buffer)))
        (with-current-buffer "*quillo*"
          (quillo-test--expect (concat what ": report lines") t
                               (and (string-match-p "\n[^:\n]+:7: warning: "
                                                    (buffer-string))
                                    t))
          (goto-char (point-min)))
        (next-error)
        (quillo-test--expect (concat what ": next-error buffer") mail (current-buffer)))
      (quillo-test--expect (concat what ": next-error line") 7 (line-number-at-pos))
      ;; M-q in the headers, and on the region of headers alone.
      (goto-char (point-min))
      (forward-line 1)
      (quillo-test--expect (concat what ": M-q in headers") nil (quillo-fill-paragraph))
      (quillo-test--expect (concat what ": headers-only region") t
                           (condition-case nil (progn (quillo-reflow-region (point-min) (line-end-position)) nil)
                             (user-error t)))
      (quillo-test--expect (concat what ": headers after it") headers
                           (buffer-substring (point-min) (+ (point-min) (length headers)))))
    (set-buffer-modified-p nil)
    (kill-buffer)))

;; The reports of a file run, read by compilation mode's own rules (without
;; the pattern quillo.el adds).
(with-temp-buffer
  (insert "reply.mpp:12: warning: 行長が許容範囲を超えました (output line 14)\n")
  (compilation-mode)
  (setq-local compilation-error-regexp-alist (remq 'quillo compilation-error-regexp-alist))
  (compilation--ensure-parse (point-max))
  (let* ((message (get-text-property (point-min) 'compilation-message))
         (loc (and message (compilation--message->loc message))))
    (quillo-test--expect "file run line" 12 (cadr loc))
    (quillo-test--expect "file run file" "reply.mpp" (caar (compilation--loc->file-struct loc)))))

(message "emacs: all passed")
(kill-emacs 0)
